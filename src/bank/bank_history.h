// The bank being edited and its undo and redo: every change the editor makes is one step, and
// what was saved is known, so closing can tell whether anything would be lost.
#pragma once

#include "bank/bank_document.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quillon {

class BankHistory {
  public:
    explicit BankHistory(BankDocument document = BankDocument());

    const BankDocument& Document() const { return current_.document; }

    // Makes the change as one step that Undo takes back; false, and no step, when the change
    // made nothing different. `what` names it ("Delete Line") for the Undo and Redo captions.
    bool Apply(const std::string& what, const std::function<bool(BankDocument&)>& change);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // What the next Undo or Redo takes back or makes again; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    bool Undo();
    bool Redo();

    // Whether the document differs from the one saved last (or opened).
    bool Modified() const { return current_.id != savedId_; }
    void MarkSaved() { savedId_ = current_.id; }
    // A bank read anew from its file: the steps go, and it counts as saved.
    void Reset(BankDocument document);

    // The oldest steps are let go beyond this many.
    static constexpr std::size_t kMostSteps = 500;

  private:
    struct State {
        BankDocument document;
        std::string what; // the change that led here
        std::size_t id = 0;
    };
    State current_;
    std::vector<State> undo_;
    std::vector<State> redo_;
    std::size_t nextId_ = 1;
    std::size_t savedId_ = 0;
};

} // namespace quillon
