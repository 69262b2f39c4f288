// The settings screen: the music and sound volumes, the graphics preset in force, the outside
// pages, and the way back to the table.

#include "monetization/outside_pages.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "scenes/screens/screens.h"
#include "shell/audio_controller.h"
#include "shell/settings_screen.h"
#include "shell/ui_controller.h"

namespace scenes::screens {
namespace {

constexpr glm::vec2 kPanelSize{1000, 800};
constexpr glm::vec2 kRowSize{900, 110};
constexpr float kTrackWidth = 340.0f;
constexpr glm::vec4 kClearInk{1, 1, 1, 0};

// A row of the panel: a dark well with an icon (if any) and a caption on its left.
plat::Object& Row(plat::Scene& s, plat::Object* panel, const std::string& name, float y,
                  const std::string& icon, const std::string& caption) {
    plat::Object& well =
        ImageElement(s, name, panel, {{0, y}, kRowSize}, art::BoxSprite(art::Look::Well, kRowSize))
            .object();
    if (!icon.empty())
        ImageElement(s, "Icon", &well, {{58, 0}, {56, 56}, kLeft, kCentre}, art::IconSprite(icon),
                     palette::kGold);
    LabelElement(s, "Caption", &well, {{110, 0}, {300, 50}, kLeft, kLeft}, caption,
                 {28.0f, palette::kCream, true, plat::TextAlign::Left});
    return well;
}

// A volume slider in a row: a track, a gold fill from its left, a round handle and the value
// in percent at the row's right. The whole strip takes the pointer, not only the handle.
plat::Slider& VolumeSlider(plat::Scene& s, plat::Object& row, const std::string& name) {
    plat::Image& area = ImageElement(s, name, &row, {{440, 0}, {kTrackWidth, 80}, kLeft, kLeft},
                                     art::WhiteSprite(), kClearInk);
    plat::Object& o = area.object();
    ImageElement(s, "Track", &o, {{0, 0}, {kTrackWidth + 24, 20}},
                 art::BoxSprite(art::Look::Well, {kTrackWidth + 24, 20}));
    plat::Image& fill = ImageElement(s, "Fill", &o, {{0, 0}, {0, 12}, kLeft, kLeft},
                                     art::WhiteSprite(), palette::kGold);
    plat::Image& handle = ImageElement(s, "Handle", &o, {{0, 0}, {60, 60}},
                                       art::BoxSprite(art::Look::RoundButton, {60, 60}));
    ImageElement(s, "Dot", &handle.object(), {{0, 0}, {24, 24}},
                 art::BoxSprite(art::Look::GoldButton, {24, 24}));
    plat::Label& value =
        LabelElement(s, name + "Value", &row, {{-30, 0}, {110, 50}, kRight, kRight}, "0%",
                     {30.0f, palette::kGold, true, plat::TextAlign::Right});
    auto& slider = o.add<plat::Slider>();
    slider.fill = fill.object().get<plat::RectTransform>();
    slider.handle = handle.object().get<plat::RectTransform>();
    slider.percent_label = &value;
    slider.set_value(AudioController::kDefaultVolume, false);
    return slider;
}

}  // namespace

void BuildSettings(SceneContext& ctx, Overlay& overlay) {
    plat::Scene& s = ctx.scene;
    SettingsScreen* settings = &ctx.settings;
    OutsidePageButtons* links = &ctx.pages;
    AudioController* audio = &ctx.audio;

    // The shade dims the table and takes every touch meant for it.
    plat::Object& screen = ImageElement(s, "SettingsScreen", ctx.canvas, {{0, 0}, {6000, 6000}},
                                        art::WhiteSprite(), palette::kShade)
                               .object();
    screen.add<plat::CanvasGroup>().alpha = 0.0f;
    const glm::vec2 home{0, 0};
    plat::Object& panel =
        ImageElement(s, "SettingsPanel", &screen, {home + glm::vec2(0, -40), kPanelSize},
                     art::BoxSprite(art::Look::Panel, kPanelSize))
            .object();
    overlay.screens.push_back({&screen, &panel, home, UIController::kToSettings});

    LabelElement(s, "Title", &panel, {{0, 335}, {600, 64}}, "SETTINGS",
                 {50.0f, palette::kGold, true});
    RoundButton(s, Call("ToGame"), &panel, {{-54, -54}, {88, 88}, kTopRight, kCentre}, "close",
                [settings] { settings->ToGame(); });

    plat::Slider& music =
        VolumeSlider(s, Row(s, &panel, "MusicRow", 205, "music", "MUSIC"), "musicSlider");
    plat::Slider& sound =
        VolumeSlider(s, Row(s, &panel, "SoundRow", 80, "sound", "SOUND EFFECTS"), "soundSlider");
    music.on_value_changed = [audio](float v) { audio->SetMusicVolume(v); };
    sound.on_value_changed = [audio](float v) { audio->SetSoundVolume(v); };
    // A drag writes the file once, when the pointer lets go.
    music.on_end_drag = sound.on_end_drag = [audio] { audio->FlushVolumes(); };
    audio->musicSlider = &music;
    audio->soundSlider = &sound;

    plat::Object& graphics = Row(s, &panel, "GraphicsRow", -45, "settings", "GRAPHICS");
    LabelElement(s, "qualityText", &graphics, {{-30, 0}, {420, 50}, kRight, kRight}, "",
                 {28.0f, palette::kGold, true, plat::TextAlign::Right});

    struct Page {
        const char* operation;
        const char* caption;
        void (OutsidePageButtons::*call)();
        glm::vec2 at;
    };
    const Page pages[] = {
        {"PrivacyPolicyButton",
         "PRIVACY POLICY",
         &OutsidePageButtons::PrivacyPolicyButton,
         {-225, -175}},
        {"AnalyticsOptOutButton",
         OutsidePageButtons::kAnalyticsOnCaption,
         &OutsidePageButtons::AnalyticsOptOutButton,
         {225, -175}},
        {"InstagramButton", "INSTAGRAM", &OutsidePageButtons::InstagramButton, {-225, -290}},
        {"FacebookButton", "FACEBOOK", &OutsidePageButtons::FacebookButton, {225, -290}},
    };
    for (const Page& p : pages) {
        auto call = p.call;
        ButtonElement(s, Call(p.operation), &panel, {p.at, {430, 92}},
                      art::BoxSprite(art::Look::DarkButton, {430, 92}),
                      [links, call] { (links->*call)(); }, p.caption,
                      {30.0f, palette::kCream, true});
    }
    // A player who opted out (in this run or an earlier one) sees it on the button.
    if (plat::Object* caption = panel.find("AnalyticsOptOutButton/Caption")) {
        links->analyticsOptOutCaption = caption->get<plat::Label>();
        if (ctx.world.analytics().opted_out())
            links->analyticsOptOutCaption->set_text(OutsidePageButtons::kAnalyticsOffCaption);
    }
    LabelElement(s, "KeysHint", &panel, {{0, -368}, {900, 30}},
                 "PRESS ? FOR THE KEYBOARD KEYS, F1 FOR HELP", {22.0f, palette::kMuted, true});
    screen.set_active(false);
}

}  // namespace scenes::screens
