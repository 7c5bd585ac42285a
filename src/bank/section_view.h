// A read-only view of one section's comment lines. A press of the left button selects the
// whole line under the pointer and the release reports a click.
#pragma once

#include <QHash>
#include <QPlainTextEdit>
#include <QStringList>

#include <optional>

class QTextBlock;

namespace quillon {

class SectionView : public QPlainTextEdit {
    Q_OBJECT
  public:
    // Longer lines are shown cut short with an ellipsis; laying out a line of millions of
    // characters would take seconds and hundreds of megabytes.
    static constexpr int kLongestShownLine = 1000;

    // withKeys: the standard caret keys and Ctrl+C; without them no key does anything.
    SectionView(bool withKeys, QWidget* parent);

    // Splits at CR LF, LF or CR; a break at the very end adds no empty line.
    void SetText(const QString& text);
    void SetLines(const QStringList& lines);
    // Lines already joined by LF, with their number (a join of one empty line is empty too).
    // A hidden view's text box takes them when the view is shown; the calls below that read
    // lines see them at once.
    void SetJoinedLines(const QString& joined, int count);
    // Every line followed by CR LF.
    QString Text() const;
    QStringList Lines() const;
    int LineCount() const { return lineCount_; }
    // The line the caret stands on; empty when there are no lines.
    QString CaretLineText() const;
    int CaretLine() const;
    // The whole text of a line, however it is shown; empty past the last line.
    QString LineText(int line) const;
    // The line under a point of the viewport; -1 where there is none (below the last line).
    int LineAt(const QPoint& viewportPos) const;

    void SetColours(const QColor& background, const QColor& text);

  signals:
    void Clicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QString FullLine(const QTextBlock& block) const;
    void SelectLineAt(const QPoint& viewportPos);
    void SetShownText(const QString& shown);
    void Fill(const QString& shown);

    bool withKeys_;
    bool pressed_ = false;
    // The line of the click just reported; -1 after a press that reported none and once hidden.
    int clickedLine_ = -1;
    // The document always has one block, so an empty view and a view of one empty line are
    // told apart by this count.
    int lineCount_ = 0;
    // Lines too long to lay out quickly are shown cut short, and characters the box would take
    // as breaks are shown as others; the whole text of such lines is kept here.
    QHash<int, QString> fullLines_;
    // The shown text of a hidden view whose box is not filled yet.
    std::optional<QString> pending_;
};

} // namespace quillon
