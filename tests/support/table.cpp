/*
 * Starts the real game scene, collects pointers to its controllers and animators, and drives the
 * table by pixel. Waking comes first, then the first frame, then Bind, since Bind follows pointers
 * held by the controllers. Input helpers push one pointer event and run one frame, so game time
 * moves with each of them. The counting helpers read the recorded sounds, fired triggers and chip
 * lists without advancing the world.
 */
#include "support/table.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"

namespace support {

// The world is always built unstarted, whatever the options say, so that Start does the waking,
// the privacy answer and the binding in one order. The body still tests the caller's own
// options.start, not the altered copy.
GameTable::GameTable(const scenes::HeadlessGameOptions& options, bool answerPrivacy)
    : owned(scenes::MakeHeadlessGameWorld([&] {
          scenes::HeadlessGameOptions built = options;
          built.start = false;
          return built;
      }())),
      world(*owned),
      answerPrivacy(answerPrivacy) {
    if (options.start) Start();
}

// Here owned stays empty, so the caller's world must outlive this object.
GameTable::GameTable(plat::World& w) : world(w), answerPrivacy(false) {
    scenes::BuildGameScene(world);
    world.wake();
    world.frame(kFrame);
    Bind();
}

void GameTable::Start() {
    world.wake();
    world.frame(kFrame);
    if (answerPrivacy) AnswerPrivacy(world);
    world.run_for(1.5);  // the camera and the screens settle on the table
    Bind();
}

void GameTable::TakeASeat() {
    AnswerPrivacy(world);
    world.run_for(1.5);
}

// The handles are plain pointers into the scene and own nothing, apart from the shared chip
// materials. GameController and UIController must exist by now, because the later handles are read
// through them.
void GameTable::Bind() {
    game = GameController::Instance();
    ui = UIController::Instance();
    wheels = PrizeWheels::Of(world);
    shop = CasinoShop::Of(world);
    settings = SettingsScreen::Of(world);
    store = StoreDialog::Of(world);
    pages = OutsidePageButtons::Of(world);
    audio = AudioController::Instance();
    camera = game->gameCamera;
    statsWindow = ui->statsWindow;
    privacyNotice = ui->privacyPolicyObject;
    overlay = ui->_uiAnimator;
    cameraRig = game->cameraAnimator;
    result = ui->resultAnimator;
    rateUs = ui->rateUsAnimator;
    badge = ui->winningAnimator;
    lastNumbersStrip = ui->lastNumberAnimator;
    areYouSure = ui->areYouSureAnimator;
    faces = game->chipValuesMaterial;
    // Cleared first so that binding again does not double the list. An area that is not found
    // stays as a null entry, which keeps the indexes in step with BetAreas().
    areas.clear();
    for (const auto& area : table::BetAreas()) areas.push_back(world.scene().find(area.name));
}

plat::Scene& GameTable::scene() {
    return world.scene();
}
plat::RecordingLog& GameTable::log() {
    // The cast is unchecked, here and in the two accessors below: a world passed in by a test must
    // have been built with the recording backends.
    return static_cast<plat::RecordingLog&>(world.log());
}
plat::RecordingAnalytics& GameTable::analytics() {
    return static_cast<plat::RecordingAnalytics&>(world.analytics());
}
plat::RecordingAudio& GameTable::sound() {
    return static_cast<plat::RecordingAudio&>(world.audio());
}

plat::Object& GameTable::Area(const std::string& name) {
    plat::Object* o = scene().find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
}
LayoutSlot& GameTable::Slot(const std::string& name) {
    return *Area(name).get<LayoutSlot>();
}
LayoutNumber& GameTable::Cell(int n) {
    return *game->layoutNumbers[static_cast<size_t>(n)];
}

glm::vec2 GameTable::PixelOf(const plat::Object& o) {
    const glm::vec3 p = camera->world_to_screen(o.position(), world.screen_size());
    return {p.x, p.y};
}
void GameTable::Down(glm::vec2 pixel) {
    world.input().push_pointer(plat::PointerAction::Down, pixel);
    world.frame(kFrame);
}
void GameTable::MoveTo(glm::vec2 pixel) {
    world.input().push_pointer(plat::PointerAction::Move, pixel);
    world.frame(kFrame);
}
void GameTable::Up(glm::vec2 pixel) {
    world.input().push_pointer(plat::PointerAction::Up, pixel);
    world.frame(kFrame);
}
// Unlike support::Tap, this does not ask whether something covers the area. The pixel is worked
// out once, so the release lands where the press did even if the camera moves between the two
// frames.
void GameTable::Tap(const std::string& area) {
    const glm::vec2 p = PixelOf(Area(area));
    Down(p);
    Up(p);
}
void GameTable::TapEmptySpace() {
    Down({2.0f, 2.0f});
    Up({2.0f, 2.0f});
}
void GameTable::Bet(const std::string& area, int32_t value, int times) {
    // The value stays chosen after the call. Each tap takes two frames, so three bets move the
    // game on by 6/30 = 0.2 s.
    game->currentChipValue = value;
    for (int i = 0; i < times; ++i) Tap(area);
}
void GameTable::Run(double seconds) {
    world.run_for(seconds);
}

int GameTable::Clicks() {
    // Counts over the whole recording, so a test interested in one press compares the count before
    // and after it.
    return sound().count(plat::AudioCallKind::OneShot, "soundSource", "button_click");
}
bool GameTable::Fired(plat::Animator* a, const std::string& trigger) {
    const auto& f = a->fired();
    return std::find(f.begin(), f.end(), trigger) != f.end();
}
int64_t GameTable::ChipsValue() {
    // The sum is 64-bit because three chips of 1,000,000,000 already exceed what an int32_t holds.
    int64_t sum = 0;
    for (ChipScript* c : game->chipHistory) sum += c->value;
    return sum;
}
int GameTable::ShownChips() {
    int n = 0;
    // The pool also holds chips not in use; each active one adds 1.
    for (plat::Object* o : game->poolOfChips) n += o->active_self();
    return n;
}

}  // namespace support
