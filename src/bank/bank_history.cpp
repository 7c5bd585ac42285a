/*
 * Keeps whole bank states: the current one sits between two stacks, and Undo and Redo move it onto
 * one and take the top of the other.
 */
#include "bank/bank_history.h"

#include <utility>

namespace quillon {

BankHistory::BankHistory(BankDocument document) {
    // The id stays 0, equal to savedId_, so a new history counts as unmodified.
    current_.document = std::move(document);
}

bool BankHistory::Apply(const std::string& what,
                        const std::function<bool(BankDocument&)>& change) {
    // The lines are shared between the states, so a step costs the lists, not the text.
    BankDocument changed = current_.document;
    if (!change(changed))
        return false;
    undo_.push_back(std::move(current_));
    if (undo_.size() > kMostSteps)
        undo_.erase(undo_.begin());
    redo_.clear();
    // Ids are not reused: save at 3, undo to 2, edit, and the new state is 4, so Modified() holds.
    current_ = State{std::move(changed), what, nextId_++};
    return true;
}

std::string BankHistory::UndoName() const {
    // A state carries the name of the change that led to it, so Undo's is in current_.
    return undo_.empty() ? std::string() : current_.what;
}

std::string BankHistory::RedoName() const {
    return redo_.empty() ? std::string() : redo_.back().what;
}

bool BankHistory::Undo() {
    if (undo_.empty())
        return false;
    redo_.push_back(std::move(current_));
    current_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool BankHistory::Redo() {
    if (redo_.empty())
        return false;
    undo_.push_back(std::move(current_));
    current_ = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

void BankHistory::Reset(BankDocument document) {
    undo_.clear();
    redo_.clear();
    current_ = State{std::move(document), std::string(), nextId_++};
    savedId_ = current_.id;
}

} // namespace quillon
