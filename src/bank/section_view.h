// A read-only view of one section's comment lines. A press of the left button selects the
// whole line under the pointer and the release reports a click.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace quillon {

class SectionView : public QPlainTextEdit {
    Q_OBJECT
public:
    // withKeys: the standard caret keys and Ctrl+C; without them no key does anything.
    SectionView(bool withKeys, QWidget* parent);

    // Splits at CR LF, LF or CR; a break at the very end adds no empty line.
    void SetText(const QString& text);
    void SetLines(const QStringList& lines);
    // Every line followed by CR LF.
    QString Text() const;
    const QStringList& Lines() const { return lines_; }
    // The line the caret stands on; empty when there are no lines.
    QString CaretLineText() const;
    int CaretLine() const;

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

private:
    void SelectLineAt(const QPoint& viewportPos);

    bool withKeys_;
    bool pressed_ = false;
    QStringList lines_;
};

} // namespace quillon
