// A read-only view of one section's comment lines. A press of the left button selects the
// whole line under the pointer and the release reports a click. From the keyboard a highlight
// moves over whole lines and Enter or Space reports a click on the highlighted line.
#pragma once

#include <QHash>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMenu;
class QPainter;
class QTextBlock;

namespace quillon {

class SectionView : public QPlainTextEdit {
    Q_OBJECT
  public:
    // Longer lines are shown cut short with an ellipsis; laying out a line of millions of
    // characters would take seconds and hundreds of megabytes.
    static constexpr int kLongestShownLine = 1000;

    // withKeys: the line keys and Ctrl+C; without them no key does anything, unless the view is
    // told when it takes them (SetKeysWhen).
    SectionView(bool withKeys, QWidget* parent);

    // For a view made without keys: it takes them while this says so.
    void SetKeysWhen(std::function<bool()> takesKeys) { keysWhen_ = std::move(takesKeys); }
    bool TakesKeys() const;
    // With the focus and its keys, the view shows its highlight: on the line last highlighted,
    // or the first. Called when the view may have just come to take keys.
    void ShowHighlight();
    // The line the highlight stands on, or -1 when none is shown.
    int HighlightedLine() const;

    // Splits at CR LF, LF or CR; a break at the very end adds no empty line.
    void SetText(const QString& text);
    // What SetText makes of a text: its lines joined by LF, and their number.
    static std::pair<QString, int> JoinLines(const QString& text);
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

    // The highlighted line is drawn in the two colours swapped, so it reads as well as the
    // others whatever the colours; without the focus it is framed in the text colour.
    void SetColours(const QColor& background, const QColor& text);

    // The lines whose comment is in the report get a tick at the view's right edge, drawn in
    // the line's own text colour, and the highlighted one says so to a screen reader. Lines
    // past the end of the marks are unmarked.
    void SetMarks(std::vector<bool> marks);
    bool Marked(int line) const;
    // Every line unmarked (no report to compare, or no student).
    void ClearMarks();
    // The view's description for a screen reader; the highlighted line's mark is told after it.
    void SetDescription(const QString& description);
    // The context menu at a point of the viewport (by the mouse: the line there is highlighted
    // first): the standard commands and Remove from Report. None while the view takes no keys.
    std::unique_ptr<QMenu> ContextMenuAt(const QPoint& viewportPos, bool byMouse);
    // The place of the tick on a line, in the viewport; empty when the line is not shown.
    QRect MarkRect(int line) const;

  signals:
    // A click on a line, or Enter or Space on the highlighted one.
    void Clicked();
    // The keys (or the focus coming in) put the highlight on a line.
    void highlightMoved(int line);
    // Delete, or Remove from Report in the context menu, on the highlighted line.
    void removeAsked(int line);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QString FullLine(const QTextBlock& block) const;
    void SelectLineAt(const QPoint& viewportPos);
    // Highlights the whole line, the caret at its start so the view shows the line's beginning.
    void SelectLine(int line);
    void MoveHighlight(QKeyEvent* event);
    int LinesPerPage() const;
    // With the focus, the highlight across the view's whole width, the line's own selection
    // over it; without, the frame of paintEvent.
    void DrawHighlight();
    void SetShownText(const QString& shown);
    void Fill(const QString& shown);
    void DrawMarks(QPainter& painter);
    void UpdateDescription();

    bool withKeys_;
    std::function<bool()> keysWhen_;
    bool pressed_ = false;
    // The line of the click just reported; -1 after a press that reported none and once hidden.
    int clickedLine_ = -1;
    // The document always has one block, so an empty view and a view of one empty line are
    // told apart by this count.
    int lineCount_ = 0;
    // Lines too long to lay out quickly are shown cut short, and characters the box would take
    // as breaks are shown as others; the whole text of such lines is kept here.
    QHash<int, QString> fullLines_;
    // A line is highlighted (chosen by a click, or by the keys); it is the caret's line.
    bool highlightShown_ = false;
    // The shown text of a hidden view whose box is not filled yet.
    std::optional<QString> pending_;
    std::vector<bool> marks_;
    QString description_;
};

} // namespace quillon
