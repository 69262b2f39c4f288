// The game's own sounds, made in code from the engine's synthesis blocks.
#include "scenes/sounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "platform/audio/synth.h"

namespace scenes::sounds {
using namespace plat::synth;
using plat::AudioClip;
using plat::AudioClipPtr;

namespace {

// A band-limited sawtooth step (polyBLEP): phase in [0, 1), dt the phase step per sample.
float saw(double phase, double dt) {
    // A parabola is taken off within one step on either side of the wrap, so both sides meet at 0:
    // at phase 0 the ramp is -1 and the correction -1, leaving 0, and a full step away the
    // correction is 0. dt must be above 0 and small, or the two zones overlap.
    double y = 2.0 * phase - 1.0;
    if (phase < dt) {
        const double t = phase / dt;
        y -= t + t - t * t - 1.0;
    } else if (phase > 1.0 - dt) {
        const double t = (phase - 1.0) / dt;
        y -= t * t + t + t + 1.0;
    }
    return static_cast<float>(y);
}

// A struck bell-like tone: a few partials, the higher ones dying sooner, struck softly
// enough (a 1.5 ms onset) not to click.
void add_bell(Buffer& out, size_t at, double hz, float amp, double length) {
    // The buffer lasts over five times the longest decay (3.0 against 0.55 of length). It is built
    // apart from out so that the fades touch this bell alone.
    Buffer bell(frames(length * 3.0));
    add_mode(bell, 0, hz, amp, 0.55 * length);
    add_mode(bell, 0, hz * 2.0, amp * 0.3f, 0.25 * length);
    add_mode(bell, 0, hz * 3.0, amp * 0.12f, 0.14 * length);
    add_mode(bell, 0, hz * 4.16, amp * 0.07f, 0.05 * length);
    fade(bell, 0.0015, 0.05);
    mix(out, bell, at);
}

// Smooths the first instant of a transient, so a hard click is not a bare step.
void soften_start(Buffer& buf, double seconds) {
    fade(buf, seconds, 0.0);
}

// A crowd clapping: each person claps at their own pace and tone from a little after
// `start` until somewhere in [stop_lo, stop_hi], growing weaker over their last claps.
void add_claps(Buffer& out, Noise& noise, int people, double start, double stop_lo,
               double stop_hi) {
    // Every choice comes from one noise stream in a fixed order, so an extra draw here changes all
    // later claps and whatever the caller draws next.
    for (int p = 0; p < people; ++p) {
        const double period = 1.0 / noise.range(3.3f, 5.2f);
        const float loud = noise.range(0.35f, 1.0f);
        const double hz = noise.range(750.0f, 2300.0f);
        const double q = noise.range(1.0f, 2.2f);
        const double tau = noise.range(0.004f, 0.009f);
        const double stop = noise.range(static_cast<float>(stop_lo), static_cast<float>(stop_hi));
        for (double t = start + noise.range(0.0f, 0.15f); t < stop;
             t += period * noise.range(0.9f, 1.1f)) {
            // 0.3 s before stop a clap has half its strength; t < stop keeps the factor above 0.
            const double tired = std::min(1.0, (stop - t) / 0.6);
            const float amp = static_cast<float>(loud * tired) * noise.range(0.75f, 1.0f);
            add_noise_burst(out, frames(t), noise,
                            Biquad::bandpass(hz * noise.range(0.93f, 1.07f), q), amp, 0.0004, tau);
        }
    }
}

// The hiss of many hands far off, under the claps: noise shaped by a swell and a fade.
void add_crowd_bed(Buffer& out, Noise& noise, double rise, double fade_from, double fade_to,
                   float amp) {
    Biquad band = Biquad::bandpass(1500.0, 0.5);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The clamp holds the fall at 1 until fade_from and at 0 after fade_to: with 1.2 and 2.3
        // the bed is at half strength at 1.75 s. rise must not be 0, and fade_to must come after
        // fade_from.
        const double env =
            std::min(1.0, t / rise) * std::clamp((fade_to - t) / (fade_to - fade_from), 0.0, 1.0);
        out[i] += amp * static_cast<float>(env) * band.process(noise.white());
    }
}

std::shared_ptr<AudioClip> make_button_click() {
    Buffer b(frames(0.07));
    // The fixed seed gives the same click on every run, and a generator of its own keeps edits to
    // other sounds from changing it.
    Noise noise(11);
    add_noise_burst(b, 0, noise, Biquad::bandpass(4200.0, 0.9), 0.5f, 0.0004, 0.0015);
    add_mode(b, 0, 1850.0, 0.55f, 0.006);
    add_mode(b, 0, 3300.0, 0.22f, 0.0035);
    add_mode(b, 0, 720.0, 0.3f, 0.010);
    soften_start(b, 0.0005);
    fade(b, 0.0, 0.015);
    normalize(b, 0.45f);
    return to_clip("button_click", b);
}

std::shared_ptr<AudioClip> make_chip_click() {
    Buffer b(frames(0.24));
    Noise noise(21);
    // Two ceramic chips: a bright transient and a few short, high, inharmonic modes each.
    const auto clack = [&](double at, float amp, double tune, double damp) {
        const size_t i = frames(at);
        add_noise_burst(b, i, noise, Biquad::bandpass(3800.0 * tune, 0.8), 0.7f * amp, 0.0002,
                        0.0012);
        add_mode(b, i, 2650.0 * tune, 0.5f * amp, 0.012 * damp);
        add_mode(b, i, 4130.0 * tune, 0.35f * amp, 0.008 * damp);
        add_mode(b, i, 5790.0 * tune, 0.22f * amp, 0.006 * damp);
        add_mode(b, i, 7420.0 * tune, 0.12f * amp, 0.004 * damp);
        add_mode(b, i, 1180.0 * tune, 0.18f * amp, 0.005 * damp);
    };
    clack(0.002, 1.0f, 1.0, 1.0);
    // 48 ms after the first contact, weaker, 7% higher (2650 Hz becomes 2835.5) and a fifth
    // shorter, so it is not heard as a repeat.
    clack(0.050, 0.7f, 1.07, 0.8);
    add_reverb(b, Reverb(0.5f, 0.5f), 0.06f);
    soften_start(b, 0.0003);
    fade(b, 0.0, 0.03);
    normalize(b, 0.55f);
    return to_clip("chip_click", b);
}

// Makes 1.45 s, 63945 frames: the 0.3 s lead-in takes 13230 and the seam's overlap 6615, which
// leaves the 44100 promised in kSounds. The ticks come at random gaps averaging 1/90 s, so they
// form no rhythm.
std::shared_ptr<AudioClip> make_ball_rolling() {
    const double pre = 0.3, length = 1.0, overlap = 0.15;
    Buffer b(frames(pre + length + overlap));
    Noise noise(31);
    Biquad rumble_a = Biquad::lowpass(260.0, 0.8), rumble_b = Biquad::lowpass(340.0, 0.6);
    Biquad roll = Biquad::bandpass(950.0, 0.9), hiss = Biquad::bandpass(3200.0, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Whole hertz, so both repeat exactly each second of the loop.
        const double turn = 0.55 + 0.45 * std::sin(2.0 * kPi * 13.0 * t);
        const double sway = 1.0 + 0.2 * std::sin(2.0 * kPi * 3.0 * t + 1.0);
        const float r = rumble_b.process(rumble_a.process(noise.white()));
        const float m = roll.process(noise.white());
        const float h = hiss.process(noise.white());
        // turn runs from 0.1 to 1.0 and shapes only the middle and high bands, so the rumble does
        // not pulse with it.
        b[i] = static_cast<float>(sway * (1.0 * r + (0.45 * m + 0.12 * h) * turn));
    }
    // The grain of the wood: tiny random ticks.
    for (double t = 0.0; t < pre + length + overlap; t += -std::log(1.0 - noise.uniform()) / 90.0)
        add_mode(b, frames(t), noise.range(1800.0f, 4800.0f), noise.range(0.02f, 0.12f), 0.0015);
    Biquad wood = Biquad::lowpass(6000.0);
    for (float& s : b) s = wood.process(s);
    // The filters start from silence and need time to settle. The cut comes after the wood filter,
    // so that its settling goes too, and before make_loop, which needs the overlap still at the
    // end.
    b.erase(b.begin(), b.begin() + static_cast<long>(frames(pre)));
    make_loop(b, overlap);
    start_loop_at_zero(b, 0.02);
    normalize(b, 0.45f);
    return to_clip("ball_rolling", b);
}

std::shared_ptr<AudioClip> make_ball_fall() {
    Buffer b(frames(0.22));
    Noise noise(41);
    add_noise_burst(b, 0, noise, Biquad::highpass(1800.0), 0.8f, 0.0001, 0.0008);
    add_mode(b, 0, 430.0, 0.45f, 0.012);  // knock of the wood
    add_mode(b, 0, 1270.0, 0.35f, 0.007);
    add_mode(b, 0, 3150.0, 0.28f, 0.035);  // ring of the metal fret
    add_mode(b, 0, 4870.0, 0.16f, 0.025);
    add_mode(b, 0, 7020.0, 0.08f, 0.012);
    soften_start(b, 0.0002);
    fade(b, 0.0, 0.04);
    normalize(b, 0.5f);
    return to_clip("ball_fall", b);
}

std::shared_ptr<AudioClip> make_applause() {
    Buffer b(frames(2.5));
    Noise noise(51);
    add_claps(b, noise, 22, 0.0, 1.3, 2.15);
    add_crowd_bed(b, noise, 0.1, 1.2, 2.3, 0.04f);
    add_reverb(b, Reverb(0.8f, 0.4f), 0.25f);
    fade(b, 0.005, 0.3);
    // saturate acts according to level, so the sum is first brought to a known one; otherwise the
    // number of clappers would also change the squeeze. The second normalize sets the final
    // loudness.
    normalize(b, 1.0f);
    saturate(b, 2.0f);
    normalize(b, 0.7f);
    return to_clip("applause", b);
}

std::shared_ptr<AudioClip> make_jackpot_applause() {
    const double length = 4.5;
    Noise noise(61);

    Buffer claps(frames(length));
    add_claps(claps, noise, 34, 0.1, 3.0, 4.1);
    add_crowd_bed(claps, noise, 0.2, 2.8, 4.2, 0.05f);
    // Each layer is brought to the same level on its own, so the weights in the final mix are true
    // proportions.
    normalize(claps, 1.0f);

    // Cheering: a roar of noise in two voice-like bands that swells and dies away.
    Buffer roar(frames(length));
    Biquad low = Biquad::bandpass(900.0, 0.6), high = Biquad::bandpass(2200.0, 1.2);
    for (size_t i = 0; i < roar.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = std::min(1.0, t / 0.35) * std::exp(-std::max(0.0, t - 0.6) / 1.2);
        const float w = noise.white();
        roar[i] = static_cast<float>(env) * (low.process(w) + 0.5f * high.process(w));
    }
    normalize(roar, 1.0f);

    // A few "woo"s: a rising and falling voice through two formants moving from "oo" to "ah".
    Buffer whoops(frames(length));
    const double starts[] = {0.15, 0.4, 0.7, 1.0, 1.45, 1.9};
    const double bases[] = {300, 380, 260, 420, 340, 290};
    // The count must match both arrays. The last voice is over by 3.0 s (1.9 + 1.1).
    for (int v = 0; v < 6; ++v) {
        const double dur = noise.range(0.7f, 1.1f);
        Biquad f1 = Biquad::bandpass(320.0, 4.0), f2 = Biquad::bandpass(800.0, 5.0);
        double phase = 0.0;
        const size_t at = frames(starts[v]);
        for (size_t n = 0; n < frames(dur) && at + n < whoops.size(); ++n) {
            const double t = static_cast<double>(n) / kSampleRate, x = t / dur;
            // A 300 Hz voice peaks near 435 Hz halfway and comes back, with 1.5% vibrato on top. x
            // must stay within 0 to 1, as a negative sine raised to 0.7 gives NaN.
            const double hz = bases[v] * (1.0 + 0.45 * std::pow(std::sin(kPi * x), 0.7)) *
                              (1.0 + 0.015 * std::sin(2.0 * kPi * 5.5 * t));
            const double dt = hz / kSampleRate;
            // Summed step by step because the pitch keeps moving; hz * t would make the wave jump.
            // One subtraction wraps it, since even the highest pitch, about 618 Hz, adds only
            // 0.014 per sample.
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
            if (n % 32 == 0) {
                const double open = std::min(1.0, x / 0.4);
                f1 = Biquad::bandpass(320.0 + 380.0 * open, 4.0);
                f2 = Biquad::bandpass(800.0 + 350.0 * open, 5.0);
            }
            const float src = saw(phase, dt) + 0.15f * noise.white();
            const double env = std::min(1.0, t / 0.06) * std::min(1.0, (dur - t) / 0.25);
            whoops[at + n] += static_cast<float>(env) * (f1.process(src) + 0.6f * f2.process(src));
        }
    }
    normalize(whoops, 1.0f);

    // The bright arpeggio: up through C major to the top C, which rings twice more.
    Buffer arp(frames(length));
    const int run[] = {72, 76, 79, 84, 88, 91, 96};
    for (int k = 0; k < 7; ++k)
        add_bell(arp, frames(0.04 + 0.06 * k), note_hz(run[k]), 1.0f - 0.05f * k, 1.4);
    add_bell(arp, frames(0.6), note_hz(91), 0.5f, 1.6);
    add_bell(arp, frames(0.72), note_hz(96), 0.55f, 2.0);
    normalize(arp, 1.0f);

    // The crowd is squeezed to sound dense; the bells stay clean on top of it.
    Buffer b(frames(length));
    mix(b, claps, 0, 1.0f);
    mix(b, roar, 0, 0.3f);
    mix(b, whoops, 0, 0.22f);
    normalize(b, 1.0f);
    saturate(b, 2.0f);
    mix(b, arp, 0, 0.5f);
    add_reverb(b, Reverb(0.82f, 0.4f), 0.22f);
    fade(b, 0.003, 0.4);
    normalize(b, 0.7f);
    return to_clip("jackpot_applause", b);
}

std::shared_ptr<AudioClip> make_fail() {
    Buffer b(frames(0.8));
    struct Tone {
        double start, end, hz, bend;  // seconds; Hz; the fall in Hz over the tone
    };
    // The second tone ends exactly with the 0.8 s buffer; a longer one would be cut short and lose
    // its release.
    const Tone tones[] = {{0.0, 0.33, 329.6, 0.0}, {0.36, 0.8, 261.6, 14.0}};
    for (const Tone& tone : tones) {
        Biquad wah;
        double phase = 0.0;
        const double dur = tone.end - tone.start;
        const size_t at = frames(tone.start);
        for (size_t n = 0; n < frames(dur) && at + n < b.size(); ++n) {
            const double t = static_cast<double>(n) / kSampleRate, x = t / dur;
            const double vibrato = 1.0 + 0.012 * std::sin(2.0 * kPi * 6.0 * t) * x;
            // Squaring x makes the fall come late: before vibrato, the second tone has lost 3.5 Hz
            // halfway and all 14 at its end.
            const double hz = (tone.hz - tone.bend * x * x) * vibrato;
            const double dt = hz / kSampleRate;
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
            // The "wah": a resonant filter that opens fast and closes slowly.
            if (n % 16 == 0) {
                // The cutoff climbs from 250 to 1950 Hz in 70 ms and is near 875 Hz 180 ms later.
                // n % 16 is 0 at the first sample, so the filter is set before its first use.
                const double open = t < 0.07 ? t / 0.07 : std::exp(-(t - 0.07) / 0.18);
                wah.set_lowpass(250.0 + 1700.0 * open, 4.0);
            }
            const double env = std::min(1.0, t / 0.02) * std::min(1.0, (dur - t) / 0.08);
            const float y = wah.process(saw(phase, dt)) + 0.25f * std::sin(2.0 * kPi * phase);
            b[at + n] += static_cast<float>(env) * y;
        }
    }
    add_reverb(b, Reverb(0.6f, 0.5f), 0.1f);
    fade(b, 0.0, 0.02);
    normalize(b, 0.38f);
    return to_clip("fail", b);
}

std::shared_ptr<AudioClip> make_number_in() {
    Buffer b(frames(1.3));
    add_bell(b, 0, note_hz(83), 0.8f, 1.3);             // B5
    add_bell(b, frames(0.09), note_hz(88), 1.0f, 1.5);  // E6
    add_reverb(b, Reverb(0.75f, 0.4f), 0.15f);
    // The bells are built 3.9 and 4.5 s long for a 1.3 s clip, so they still ring at its end and
    // this fade keeps the cut from clicking.
    fade(b, 0.0, 0.2);
    normalize(b, 0.42f);
    return to_clip("number_in", b);
}

std::shared_ptr<AudioClip> make_insufficient() {
    const double length = 0.32;
    Buffer b(frames(length));
    Biquad tone = Biquad::lowpass(1100.0, 0.8);
    double pa = 0.0, pb = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate, x = t / length;
        // Two square waves a little apart beat against each other: a rough, low buzz.
        const double fall = 1.0 - 0.06 * x * x;
        pa += 98.0 * fall / kSampleRate;
        pb += 103.5 * fall / kSampleRate;
        // Odd harmonics weighted 1/k build a square wave; stopping at 41 keeps the highest near
        // 4.2 kHz, far below half the sample rate, so nothing folds back.
        double y = 0.0;
        for (int k = 1; k <= 41; k += 2)
            y += (std::sin(2.0 * kPi * k * pa) + std::sin(2.0 * kPi * k * pb)) / k;
        // Reaches 0 at both ends, so no fade is needed.
        const double env = std::min(1.0, t / 0.008) * std::min(1.0, (length - t) / 0.07);
        b[i] = static_cast<float>(env) * tone.process(static_cast<float>(y));
    }
    normalize(b, 0.2f);
    return to_clip("insufficient", b);
}

std::shared_ptr<AudioClip> make_lucky_spin() {
    constexpr int kTicks = 16;  // per second of the loop, at pitch 1
    Buffer b(frames(1.0));
    Noise noise(71);
    for (int k = 0; k < kTicks; ++k) {
        // The flapper hitting a peg, then snapping back; every tick a little different.
        Buffer tick(frames(0.06));
        const double tune = noise.range(0.97f, 1.03f);
        const float amp = noise.range(0.85f, 1.0f);
        add_noise_burst(tick, 0, noise, Biquad::bandpass(3000.0 * tune, 1.0), 0.6f * amp, 0.0002,
                        0.001);
        add_mode(tick, 0, 1450.0 * tune, 0.5f * amp, 0.008);
        add_mode(tick, 0, 2870.0 * tune, 0.35f * amp, 0.005);
        add_mode(tick, 0, 4650.0 * tune, 0.2f * amp, 0.003);
        add_mode(tick, frames(0.004), 380.0 * tune, 0.3f * amp, 0.012);
        soften_start(tick, 0.0002);
        fade(tick, 0.0, 0.01);
        // Ticks are 62.5 ms apart and 60 ms long. The last starts at 0.9405 s and runs 0.5 ms past
        // the end; the circular mix carries that to the start, so the loop has no gap.
        mix(b, tick, frames(0.003 + static_cast<double>(k) / kTicks), 1.0f, true);
    }
    normalize(b, 0.5f);
    return to_clip("lucky_spin", b);
}

}  // namespace

// Defined in sounds_music.cpp. Inside an unnamed namespace this would declare a different
// function.
std::shared_ptr<AudioClip> make_music();

namespace {
// frames is promised before any sample exists, so it must equal what the maker returns: 0.24 s at
// 44100 gives chip_click's 10584. Change both together. The names are the keys Deferred searches
// by and must be unique.
const Sound kSounds[] = {
    {"music", 940800, make_music, music},
    {"button_click", 3087, make_button_click, button_click},
    {"chip_click", 10584, make_chip_click, chip_click},
    {"ball_rolling", 44100, make_ball_rolling, ball_rolling},
    {"ball_fall", 9702, make_ball_fall, ball_fall},
    {"applause", 110250, make_applause, applause},
    {"jackpot_applause", 198450, make_jackpot_applause, jackpot_applause},
    {"fail", 35280, make_fail, fail},
    {"number_in", 57330, make_number_in, number_in},
    {"insufficient", 14112, make_insufficient, insufficient},
    {"lucky_spin", 44100, make_lucky_spin, lucky_spin},
};

AudioClipPtr Deferred(const char* name) {
    // The name must be in the table, as the row found is read directly.
    const Sound& s = *std::find_if(std::begin(kSounds), std::end(kSounds), [&](const Sound& k) {
        return std::string_view(k.name) == name;
    });
    // Only the maker's address is kept; when it runs, it builds a clip of its own and passes on
    // just the samples.
    return AudioClip::deferred(s.name, kSampleRate, s.frames,
                               [make = s.make] { return make()->samples(); });
}
}  // namespace

std::span<const Sound> All() {
    return kSounds;
}

void MakeAll() {
    // make() would build a separate clip and leave the shared one unmade.
    for (const Sound& s : kSounds) s.clip()->make_ahead();
}

// A local static is set up once, with other threads made to wait, so all callers share one clip
// until the program ends. The functions below work the same way, each with the name of its own row
// in kSounds.
AudioClipPtr button_click() {
    static const AudioClipPtr clip = Deferred("button_click");
    return clip;
}
AudioClipPtr chip_click() {
    static const AudioClipPtr clip = Deferred("chip_click");
    return clip;
}
AudioClipPtr ball_rolling() {
    static const AudioClipPtr clip = Deferred("ball_rolling");
    return clip;
}
AudioClipPtr ball_fall() {
    static const AudioClipPtr clip = Deferred("ball_fall");
    return clip;
}
AudioClipPtr applause() {
    static const AudioClipPtr clip = Deferred("applause");
    return clip;
}
AudioClipPtr jackpot_applause() {
    static const AudioClipPtr clip = Deferred("jackpot_applause");
    return clip;
}
AudioClipPtr fail() {
    static const AudioClipPtr clip = Deferred("fail");
    return clip;
}
AudioClipPtr number_in() {
    static const AudioClipPtr clip = Deferred("number_in");
    return clip;
}
AudioClipPtr insufficient() {
    static const AudioClipPtr clip = Deferred("insufficient");
    return clip;
}
AudioClipPtr lucky_spin() {
    static const AudioClipPtr clip = Deferred("lucky_spin");
    return clip;
}
AudioClipPtr music() {
    static const AudioClipPtr clip = Deferred("music");
    return clip;
}

}  // namespace scenes::sounds
