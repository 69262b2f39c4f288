#pragma once
// The sounds of the game, made in code at 44.1 kHz mono from the engine's synthesis blocks
// (platform/audio/synth.h), as the pictures are painted in art.h.
//
// Each clip is made on its first need and then shared by every world (thread-safe); a clip's
// length is known at once, so a run without a sound device never makes the samples. The
// clip's name is the function's name. Every function is deterministic: the same samples on
// every run.

#include <span>

#include "platform/audio/audio_clip.h"

namespace scenes::sounds {

plat::AudioClipPtr button_click();      // short soft tick
plat::AudioClipPtr chip_click();        // two ceramic chips clacking together
plat::AudioClipPtr ball_rolling();      // 1 s loop: a small ball rolling on wood
plat::AudioClipPtr ball_fall();         // the ball hitting a fret: hard click, a little ring
plat::AudioClipPtr applause();          // a crowd clapping, 2.5 s, fading out
plat::AudioClipPtr jackpot_applause();  // 4.5 s: a bigger crowd, cheering, a bright arpeggio
plat::AudioClipPtr fail();              // falling two-tone "wah wah", 0.8 s
plat::AudioClipPtr number_in();         // bright two-note chime
plat::AudioClipPtr insufficient();      // low short buzz
plat::AudioClipPtr lucky_spin();        // 1 s loop of a prize wheel's ratchet, 16 ticks
plat::AudioClipPtr music();             // lounge loop: 8 bars of swing at 90 bpm, 21.3 s

// One sound: its name, the length it promises, its maker (which makes it now, apart from the
// shared clip) and the shared clip.
struct Sound {
    const char* name;
    size_t frames;
    std::shared_ptr<plat::AudioClip> (*make)();
    plat::AudioClipPtr (*clip)();
};
// Every sound above, the music first.
std::span<const Sound> All();
// Makes every sound now (a window's worker thread, so none is made when first played), but
// those a sound device already holds or a run without one has let go (AudioClip::make_ahead).
void MakeAll();

}  // namespace scenes::sounds
