// "Preferences": every setting kept in quillon.ini, by feature, each with a line saying what it
// does. OK writes them all to the file; Cancel leaves the file as it was.
#pragma once

#include "common/preferences.h"
#include "spelling/dictionaries.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace quillon {

class BitBtn;
class UserPrompts;

class PreferencesDialog : public QDialog {
    Q_OBJECT
  public:
    // The preferences must outlive the dialog.
    PreferencesDialog(Preferences& preferences, std::vector<Dictionary> dictionaries,
                      QWidget* parent);

    // Fills the controls from the file, then shows the dialog modally; true when OK saved.
    bool Open(UserPrompts& prompts);
    void Fill(const PreferenceChoices& preferences);
    // The controls' values; what the controls cannot show (spelling with no dictionary) is kept
    // from the last values filled in.
    PreferenceChoices FromControls() const;
    // As last filled in or saved.
    const PreferenceChoices& Values() const { return values_; }

    void OkClick(); // writes the file (an IoError when it cannot be) and closes
    // The composing group shows only where the window acts on its settings; what it holds is
    // kept in the file either way.
    void SetComposingShown(bool shown);

    // [composing]
    QCheckBox* OfferTheyBox = nullptr;
    QLineEdit* TheirEdit = nullptr;     // what ~ becomes for they/them
    QLineEdit* TheyEdit = nullptr;      // ^
    QLineEdit* ThemEdit = nullptr;      // *
    QSpinBox* LengthLimitBox = nullptr; // 0 shows "None"
    QComboBox* LengthUnitBox = nullptr; // characters, words
    QCheckBox* NameCheckBox = nullptr;
    QSpinBox* AlikeThresholdBox = nullptr; // per cent; its least value shows "Off"
    // [spelling]
    QCheckBox* CheckAsYouTypeBox = nullptr;
    QComboBox* LanguageBox = nullptr;
    QLabel* NoDictionaryLabel = nullptr; // shown instead when none is installed
    BitBtn* OkButton = nullptr;
    BitBtn* CancelButton = nullptr;

  signals:
    // OK wrote these to the file.
    void preferencesSaved(const PreferenceChoices& choices);

  private:
    void UpdateEnabled();
    // Names and descriptions for screen readers.
    void DescribeForAccessibility();

    Preferences& preferences_;
    std::vector<Dictionary> dictionaries_;
    PreferenceChoices values_;
};

} // namespace quillon
