// about_box: TAboutbox, the "About this Program" box.
#pragma once

#include <QDialog>
#include <QLabel>

class QFrame;

namespace quillon {

class BitBtn;
class UserPrompts;

// A label that reports a click of the left button.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void Clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// "About this Program": the name, the version and the notice, with a link to the web site.
class TAboutbox : public QDialog {
    Q_OBJECT
  public:
    TAboutbox(UserPrompts& prompts, QWidget* parent);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;    // program name
    QLabel* Label2 = nullptr;    // version
    QLabel* Label3 = nullptr;    // rights notice
    QLabel* Image1 = nullptr;    // the program's picture
    LinkLabel* Label4 = nullptr; // link to the web site
    BitBtn* BitBtn1 = nullptr;   // OK

    void FormActivate();
    void Label4Click();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    UserPrompts& prompts_;
};

} // namespace quillon
