/*
 * Turns the text typed in a box into a list of matching comments and announces the chosen one by
 * its section and line. Each change of the text reaches Filter, which gets the match numbers from
 * the shared CommentSearch and gives them to the model; the model looks a match up when a row's
 * data is asked for. showing_ records whether the box holds a query, so resultsShown and cleared
 * are raised only when that changes. Keys pressed in the box or the list pass through eventFilter
 * first, which lets the highlight move while the caret stays in the box.
 */
#include "compose/search_bar.h"

#include "bank/bank_text.h"
#include "compose/comment_search.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace quillon {

// The matches of the last query; their text is made only for the rows the list paints.
class SearchResultsModel : public QAbstractListModel {
  public:
    enum Role { SectionRole = Qt::UserRole, LineRole };

    SearchResultsModel(CommentSearch& search, QObject* parent)
        : QAbstractListModel(parent), search_(search) {}

    // The reset makes the view forget its current row, so Filter has to highlight one again
    // afterwards.
    void SetMatches(const std::vector<int>& matches) {
        beginResetModel();
        matches_ = matches;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(matches_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        // matches_ holds only numbers into the search, so they go stale when its contents change,
        // until Refresh() filters again.
        const SearchResult r = search_.Result(matches_[static_cast<std::size_t>(index.row())]);
        switch (role) {
        case Qt::DisplayRole:
            return CutShort(r.title) + QLatin1Char('\n') + CutShort(r.text);
        case SectionRole:
            return r.section;
        case LineRole:
            return r.line;
        default:
            return {};
        }
    }

  private:
    CommentSearch& search_;
    std::vector<int> matches_;
};

SearchBar::SearchBar(CommentSearch& search, QWidget* parent) : QWidget(parent), search_(search) {
    setObjectName(QStringLiteral("SearchBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(tr("Search the comments"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->installEventFilter(this);
    layout->addWidget(SearchEdit);

    model_ = new SearchResultsModel(search_, this);
    SearchResults = new QListView(this);
    SearchResults->setObjectName(QStringLiteral("SearchResults"));
    SearchResults->setModel(model_);
    // Every row is a title line and a comment line; measuring one serves for all, so a query
    // matching the whole bank lays out as fast as one matching a few comments.
    SearchResults->setUniformItemSizes(true);
    SearchResults->setWordWrap(false);
    // Each result is two lines; the shading tells one result from the next.
    SearchResults->setAlternatingRowColors(true);
    SearchResults->setTextElideMode(Qt::ElideRight);
    SearchResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SearchResults->setSelectionMode(QAbstractItemView::SingleSelection);
    SearchResults->installEventFilter(this);
    SearchResults->hide();
    SearchEdit->setAccessibleName(tr("Search the comments"));
    SearchResults->setAccessibleName(tr("Comments found"));
    layout->addWidget(SearchResults, 1);

    // textChanged also fires when the program or the clear button empties the box, so Close() goes
    // through Filter too.
    connect(SearchEdit, &QLineEdit::textChanged, this, &SearchBar::Filter);
    connect(SearchResults, &QListView::clicked, this, &SearchBar::Choose);
    hide();
}

SearchBar::~SearchBar() = default;

void SearchBar::Open() {
    show();
    SearchEdit->setFocus(Qt::ShortcutFocusReason);
    SearchEdit->selectAll();
}

void SearchBar::Close() {
    // A box that held a query raises cleared() from here, through Filter, so it comes before
    // closed().
    SearchEdit->clear();
    hide();
    emit closed();
}

void SearchBar::Refresh() {
    if (showing_)
        Filter(SearchEdit->text());
}

int SearchBar::ResultCount() const {
    return model_->rowCount();
}

// A row outside the results gives 0, from an empty QVariant.
int SearchBar::SectionAt(int row) const {
    return model_->data(model_->index(row), SearchResultsModel::SectionRole).toInt();
}

int SearchBar::LineAt(int row) const {
    return model_->data(model_->index(row), SearchResultsModel::LineRole).toInt();
}

void SearchBar::Filter(const QString& text) {
    // The test is on the folded text: if only white space is left, there is no query and the list
    // goes away.
    if (CommentSearch::Fold(text).trimmed().isEmpty()) {
        model_->SetMatches({});
        SearchResults->hide();
        if (showing_) {
            showing_ = false;
            emit cleared();
        }
        return;
    }
    model_->SetMatches(search_.Find(text));
    // The first match is highlighted at once so that Enter can choose it. A query without matches
    // still shows the list, empty.
    if (model_->rowCount() > 0)
        SearchResults->setCurrentIndex(model_->index(0));
    SearchResults->show();
    if (!showing_) {
        showing_ = true;
        emit resultsShown();
    }
}

void SearchBar::MoveCurrent(int by) {
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    // With no current row the start is just outside the list: one down from -1 lands on 0, one up
    // from rows lands on the last. Steps past an end stop there: in 5 rows, 3 on from row 3 gives
    // 6, cut to 4.
    const int now = SearchResults->currentIndex().isValid() ? SearchResults->currentIndex().row()
                                                            : (by > 0 ? -1 : rows);
    SearchResults->setCurrentIndex(model_->index(qBound(0, now + by, rows - 1)));
}

void SearchBar::Choose(const QModelIndex& index) {
    if (!index.isValid())
        return;
    emit commentChosen(index.data(SearchResultsModel::SectionRole).toInt(),
                       index.data(SearchResultsModel::LineRole).toInt());
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose(SearchResults->currentIndex());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The list's own keys serve it when it has the focus.
        if (watched != SearchEdit)
            break;
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            MoveCurrent(key->key() == Qt::Key_Up ? -1 : 1);
        } else {
            // sizeHintForRow gives -1 for an empty list, so the row height is held to at least 1
            // before dividing. A viewport of 200 with rows of 36 gives a page of 5.
            const int row = qMax(1, SearchResults->sizeHintForRow(0));
            const int page = qMax(1, SearchResults->viewport()->height() / row);
            MoveCurrent(key->key() == Qt::Key_PageUp ? -page : page);
        }
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillon
