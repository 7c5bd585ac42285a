// Loading a comment bank into the tabs and views, and the section tabs.
#include "app/quillon_app.h"
#include "app/tform1.h"
#include "app/user_prompts.h"
#include "bank/bank_text.h"
#include "bank/comment_bank.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "common/file_io.h"
#include "common/io_error.h"
#include "info/web_addresses.h"

#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <system_error>
#include <cerrno>
#include <new>

namespace quillon {

void TForm1::LoadCommentBank() {
    for (SectionView* view : SynEdit)
        view->SetLines({});
    const std::string path = Values().lastBankPath;
    try {
        ShowCommentBank(ReadCommentBankBytes(path));
    } catch (const std::bad_alloc&) {
        // Said of the file, not of the program, so the user knows which file is too much.
        throw IoError::FromErrno(ENOMEM, path);
    }
}

void TForm1::ShowCommentBank(const std::string& bytes) {
    const CommentBankView bank = ParseCommentBankView(bytes);

    BankInformation = bank.header ? DecodeBankText(*bank.header)
                                  : tr("Get more comments from ") + HomePageAddress();
    StatusPanels[2]->setText(CutShort(BankInformation));

    // Every section has its own tab, so tab n always shows section n + 1; only the empty
    // section that a closing separator line opens at the end gets none.
    std::size_t shown = bank.sections.size();
    const auto& last = bank.sections.back();
    if (last.title.empty() && last.comments.empty())
        --shown;
    QStringList captions;
    for (std::size_t k = 0; k < shown; ++k)
        captions << DecodeBankText(bank.sections[k].title);
    TabControl1->SetCaptions(captions);

    for (std::size_t k = 0; k < bank.sections.size(); ++k) {
        // The comments are pieces of the file's bytes, so the bank is held once in the views.
        const std::vector<std::string_view>& comments = bank.sections[k].comments;
        const int count = static_cast<int>(comments.size());
        QString joined;
        for (std::size_t i = 0; i < comments.size(); ++i) {
            if (i > 0)
                joined += QLatin1Char('\n');
            joined += DecodeBankText(comments[i]);
        }
        SynEdit[k]->SetJoinedLines(joined, count);
    }

    if (bank.overflow)
        Prompts().Warning(this, tr("The maximum sections allowed in your comment file is 15. Your "
                                   "file has more and the extra sections will not be shown."));

    for (int k = 0; k < kSectionViews; ++k)
        SavedSections[k] = SynEdit[k]->Text();
    for (int k = 1; k < kSectionViews; ++k)
        SynEdit[k]->hide();
    SynEdit[0]->show();
}

void TForm1::MenuItem6Click() {
    const std::optional<QString> path = Prompts().OpenFile(
        this, QString(), tr("Comment Bank and Text files only (*.txt *.qbk *.qba)"));
    if (!path)
        return;
    Values().lastBankPath = path->toStdString();
    LoadCommentBank();
}

void TForm1::ReloadLastBank(const std::string& storedPath) {
    // A folder at the path is no bank file: it counts as missing.
    std::error_code ec;
    if (!storedPath.empty() && FileExists(storedPath) &&
        !std::filesystem::is_directory(std::filesystem::u8path(storedPath), ec)) {
        Values().lastBankPath = storedPath;
        LoadCommentBank();
    } else if (storedPath != kNoBankPath) {
        Prompts().Message(this, tr("The previous comment bank used, cannot be found and loaded."));
    }
}

int TForm1::TabIndex() const {
    return TabControl1->TabIndex();
}

void TForm1::SetTabIndex(int index) {
    TabControl1->SetTabIndex(index);
}

void TForm1::TabControl1Change() {
    const bool missing = Edit1->text().isEmpty() || CurrentGender() == Gender::None;
    if (missing) {
        if (TabIndex() <= 0)
            Prompts().Message(this, tr("Name and gender are both required"));
        else
            SetTabIndex(0); // runs this handler again for the first tab, message included
    }
    for (SectionView* view : SynEdit)
        view->hide();
    const int index = TabIndex();
    if (index >= 0 && index < kSectionViews)
        SynEdit[index]->show();
}

} // namespace quillon
