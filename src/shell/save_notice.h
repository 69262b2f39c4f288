#pragma once
// SaveNotice: a small lasting line on the table while progress is not reaching the disk, and
// once, for a while after the start, what a damaged save gave back. Never a dialog: the player
// plays on, and the line goes as soon as a save lands again.

#include <string>

#include "platform/scene/behaviour.h"

namespace plat {
class Label;
}

class SaveNotice : public plat::Cloneable<SaveNotice, plat::Behaviour> {
  public:
    // Real seconds the note of a recovered save stays up.
    static constexpr double kRecoveryNoteSeconds = 12.0;

    plat::Label* saveWarningText = nullptr;

    void start() override;
    void update() override;

  private:
    void Show(const std::string& text, bool warning);

    std::string recoveryNote_;
    double recoveryUntil_ = 0.0;
    std::string shown_;
};
