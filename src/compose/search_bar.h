// The search bar above the section tabs: a box to type in and, while it holds a query, the
// matching comments of every section in place of the views.
#pragma once

#include <QWidget>

#include <vector>

class QLineEdit;
class QListView;
class QModelIndex;

namespace quillon {

class CommentSearch;
class SearchResultsModel;

class SearchBar : public QWidget {
    Q_OBJECT
  public:
    // The search must outlive the bar; give it the sections and the student before searching.
    SearchBar(CommentSearch& search, QWidget* parent);
    ~SearchBar() override;

    QLineEdit* SearchEdit = nullptr;    // the query
    QListView* SearchResults = nullptr; // section title, then the comment as it reads

    // Shows the bar and puts the caret in the box, its text selected.
    void Open();
    // Empties the box (raising cleared() when it held a query) and hides the bar.
    void Close();
    // The bank or the student changed: filters again with the query as it stands.
    void Refresh();

    int ResultCount() const;
    // The place of the result in the given row.
    int SectionAt(int row) const;
    int LineAt(int row) const;

  signals:
    // Enter on the highlighted result, or a click on one.
    void commentChosen(int section, int line);
    // The box holds a query (again): the window puts the results in place of the views.
    void resultsShown();
    // The box no longer holds a query: the window shows the tabs as they were.
    void cleared();
    // Esc, or Close().
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Filter(const QString& text);
    void MoveCurrent(int by);
    void Choose(const QModelIndex& index);

    CommentSearch& search_;
    SearchResultsModel* model_ = nullptr;
    bool showing_ = false;
};

} // namespace quillon
