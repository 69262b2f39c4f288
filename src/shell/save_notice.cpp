/*
 * Drives one label from the state of the store. Each update picks a text by priority: a standing
 * save problem, then the recovery note read at start until its time is up, then nothing. Show
 * touches the label only when the text changes.
 */
#include "shell/save_notice.h"

#include <cctype>

#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"

namespace {

constexpr glm::vec4 kWarningColor{1.0f, 0.45f, 0.40f, 1.0f};
constexpr glm::vec4 kNoteColor{0.96f, 0.80f, 0.42f, 1.0f};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void SaveNotice::start() {
    recoveryNote_ = world().prefs().take_recovery_note();
    // Real time, so a scaled or paused game clock does not stretch it: a note read at 5.0 s goes
    // at 17.0 s, even if a save problem hid it meanwhile.
    if (!recoveryNote_.empty()) recoveryUntil_ = world().time().real_time() + kRecoveryNoteSeconds;
    update();
}

void SaveNotice::update() {
    if (!saveWarningText) return;
    const std::string problem = world().prefs().save_problem();
    if (!problem.empty()) {
        Show("PROGRESS IS NOT BEING SAVED: " + Upper(problem), true);
    } else if (!recoveryNote_.empty() && world().time().real_time() < recoveryUntil_) {
        Show(Upper(recoveryNote_), false);
    } else {
        recoveryNote_.clear();
        Show({}, false);
    }
}

void SaveNotice::Show(const std::string& text, bool warning) {
    // shown_ begins empty, so as long as there is nothing to say the label stays as the scene set
    // it.
    if (text == shown_) return;
    shown_ = text;
    saveWarningText->text = text;
    saveWarningText->color = warning ? kWarningColor : kNoteColor;
    saveWarningText->object().set_active(!text.empty());
}
