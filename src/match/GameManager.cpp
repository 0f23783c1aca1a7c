#include "match/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "economy/EconomyManager.h"
#include "economy/MiscManager.h"
#include "economy/SocialManager.h"
#include "economy/StatManager.h"
#include "economy/WideNumbers.h"
#include "events/GameEvents.h"
#include "interface/AudioManager.h"
#include "interface/CameraManager.h"
#include "interface/Fader.h"
#include "interface/ToastManager.h"
#include "interface/UIManager.h"
#include "interface/UIScreen.h"
#include "items/HatManager.h"
#include "items/ItemEvents.h"
#include "items/WeaponManager.h"
#include "match/CharacterController.h"
#include "match/Constants.h"
#include "platform/core/Instance.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Warn.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "saves/StoredKeys.h"

engine::Ref<GameManager> GameManager::instance;
int GameManager::finishedRuns = 0;

namespace {

const auto registration = engine::registerComponent<GameManager>("GameManager")
                              .field("gameScoreText", &GameManager::gameScoreText)
                              .field("gameHighscoreText", &GameManager::gameHighscoreText)
                              .field("bossMode", &GameManager::bossMode)
                              .field("bouncyMaterial", &GameManager::bouncyMaterial)
                              .operation("loadGame", &GameManager::loadGame)
                              .operation("endRun", &GameManager::endRun)
                              .operation("changeState", &GameManager::changeState);

constexpr engine::Color kWhite{1, 1, 1, 1};
// The white that covers the load clears in a third of a second once the fight is there.
constexpr float kLoadedFadeSpeed = 3;

constexpr float kZoom = 34;  // the camera's half-height during play, world units

// An empty handle is passed over, so callers hand in label fields without testing them first.
void show(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->setText(text);
}

}  // namespace

void GameManager::onCreate() {
    engine::claimNewestInstance(instance, this);
    // What the worn items do to the fight that is the controller's: a fallen item goes with the
    // fight scene, and a block is counted.
    itemFell_ = ItemEvents::itemFell.connect([this](engine::GameObject& item) {
        if (instance.get() == this) item.setParent(mainObject.get(), true);
    });
    hatBlocked_ = ItemEvents::hatBlocked.connect([this] {
        if (instance.get() == this) countHatBlock();
    });
}

void GameManager::onFirstFrame() {
    if (world().hasPrefs()) currentLevel = world().prefs().getInt(storedkeys::kCurrentLevel, 0);
    // The menu stands in the street the next run is fought in, so that the run begins where the
    // menu was.
    makeBackground();
    if (!world().hasPrefs()) return;
    engine::Prefs& prefs = world().prefs();
    if (AudioManager::instance) AudioManager::instance->playSoundTrack("menu");
    if (prefs.getInt(storedkeys::kConverted, 0) == 0) convertOldPrefs();
}

void GameManager::convertOldPrefs() {
    engine::Prefs& prefs = world().prefs();
    // Marked first, so that the migration runs at most once even if a later step fails; saved
    // with the balance it brings, so that a kill in between cannot mark it done without it.
    engine::Prefs::Batch batch(prefs);
    prefs.setInt(storedkeys::kConverted, 1);
    const std::int32_t coin = prefs.getInt(storedkeys::kOldCoin, 0);
    if (coin == 0) return;
    if (EconomyManager* economy = EconomyManager::instance.get()) {
        economy->souls = coin;
        economy->updateSoulTexts();
        economy->saveSouls();
    } else {
        prefs.setString(storedkeys::kSouls, decimalText(coin));
    }
}

void GameManager::onFrame() {
    pauseWhenAway();
    updateCamera();
}

// A phone game stops when the player looks away: losing the focus or going to the background
// pauses a run in play, as the back key would.
void GameManager::pauseWhenAway() {
    // Only Playing is paused here; the menu, the loading and the boss states are left running.
    if (state_ != GameState::Playing || !world().hasInput()) return;
    const engine::Input& input = world().input();
    if (!input.appEvent(engine::AppEvent::FocusLost) &&
        !input.appEvent(engine::AppEvent::EnteredBackground))
        return;
    // Also while paused: looking away during the resume countdown keeps the match paused.
    if (UIManager* ui = UIManager::instance.get()) ui->pause();
}

void GameManager::updateCamera() {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) return;
    const engine::Clock& clock = world().clock();
    const float dt = static_cast<float>(clock.deltaTime());
    float& s = camera->orthographicSize;
    // The zoom widens in any state by 25 units a second. A step may overshoot and is cut back on
    // the next frame: 33.9 with a 0.02 s frame becomes 34.4, then 34.
    if (s < kZoom)
        s += 25.0f * dt;
    else if (s > kZoom)
        s = kZoom;

    if (state_ != GameState::Playing) return;
    const CharacterController* p = CharacterController::player.get();
    const engine::GameObject* head = p ? p->head.get() : nullptr;
    if (!head) return;
    engine::GameObject& cam = camera->gameObject();
    const engine::Vec3 from = cam.position();
    // The target mixes the head's world x with its local y, lowered by 3.2, and keeps the camera's
    // own z so that its depth never changes.
    const engine::Vec3 to{head->position().x, head->localPosition().y - 3.2f, from.z};
    // Dividing by the time scale keeps the follow from slackening in slowed time: a frame of 0.03
    // s at scale 0.6 gives 0.1, a tenth of the remaining distance. The cap at 1 makes a long frame
    // land on the target instead of passing it.
    const float t = std::min(2.0f * dt / clock.timeScale(), 1.0f);
    cam.setPosition(from + (to - from) * t);
}

void GameManager::setState(GameState newState) {
    state_ = newState;
    GameEvents::stateChanged.raise(newState);
}

void GameManager::loadGame() {
    if (state_ == GameState::Loading) return;
    newGame();
    // Between the menu's going and the fight's coming the street is not there yet: the screen
    // stays white, as the match's flash is, until the fight has loaded.
    Fader::fade(0, kWhite, false, 0);
    if (ToastManager::instance) ToastManager::instance->close(true);
    setState(GameState::Loading);
    if (AudioManager::instance) AudioManager::instance->playSoundTrack("game");
    const std::int32_t best = StatManager::instance ? StatManager::instance->highestScore : 0;
    show(gameHighscoreText, groupedText(best));
    show(gameScoreText, "0");
    if (WeaponManager::instance) WeaponManager::instance->destroyCopiedWeapon();
    if (UIManager::instance && UIManager::instance->gameScreen)
        UIManager::instance->gameScreen->open();
    startSequence("loadGameMode", loadGameMode());
}

void GameManager::newGame() {
    currentScore = 0;
    soulsCollected = 0;
    minionsKilled = 0;
    hatBlocks_ = 0;
    difficulty = Constants::endlessStartingDifficulty;
    if (HatManager::instance) HatManager::instance->newGame();
    runOver_ = false;
    runStarted_ = world().clock().time();
    if (CameraManager::instance) CameraManager::instance->flash(kWhite, 1);
}

engine::Sequence GameManager::loadGameMode() {
    if (WeaponManager::instance) WeaponManager::instance->initializeEffects();
    const auto screenOpen = [] {
        const UIManager* ui = UIManager::instance.get();
        const UIScreen* screen = ui ? ui->currentScreen.get() : nullptr;
        return !screen || screen->isOpen;
    };
    while (!screenOpen())
        co_await engine::nextFrame();
    if (engine::GameObject* old = mainObject.get()) world().destroy(*old);
    loadBackground();
    co_await world().loadScene(1, engine::LoadMode::OnTop);

    if (CharacterController* p = CharacterController::player.get())
        p->playerRole().dressForRun(HatManager::instance && HatManager::instance->dropped());
    if (AudioManager::instance) AudioManager::instance->playStarting();
    setState(GameState::Playing);
    mainObject = world().findWithTag("GameMode");
    if (CameraManager::instance) CameraManager::instance->flash(kWhite, 1);
    Fader::fade(kLoadedFadeSpeed, kWhite, false, 0);
    if (ToastManager* toasts = ToastManager::instance.get()) {
        toasts->newToast("Click right or left side of the screen to attack", 3, 0);
        toasts->newToast("If you attack too early you will need to wait to be able to attack again",
                         4, 1);
    }
}

void GameManager::makeBackground() {
    if (engine::GameObject* old = backgroundObject.get()) world().destroy(*old);
    const char* path =
        currentLevel != 0 ? "Prefabs/Backgrounds/Forest" : "Prefabs/Backgrounds/Urban";
    if (engine::GameObject* t = world().loadTemplate(path))
        backgroundObject = &world().instantiate(*t);
}

void GameManager::loadBackground() {
    makeBackground();
    // In 64 bits: a damaged stored level may be the largest 32-bit one.
    currentLevel = static_cast<std::int32_t>((std::int64_t{currentLevel} + 1) % 2);
    if (world().hasPrefs()) world().prefs().setInt(storedkeys::kCurrentLevel, currentLevel);
}

void GameManager::changeState(std::string newState) {
    // Sets the state and nothing more: naming "UI" here saves no results and "playing" loads no
    // scene, unlike gameOver and loadGame.
    if (const std::optional<GameState> s = gameStateNamed(newState)) {
        setState(*s);
        return;
    }
    engine::warn("GameManager", "GameManager.changeState: no game state \"" + newState + "\"");
}

void GameManager::enemyKilled(bool effectKill) {
    if (difficulty < Constants::endlessMaxDifficulty)
        difficulty = std::min(difficulty + 0.0225f, Constants::endlessMaxDifficulty);
    const std::int64_t base =
        WeaponManager::instance ? WeaponManager::instance->drainSouls(effectKill) : 1;
    // A berserk's kills run to the end, each as a kill by lightning, before this one goes on.
    if (WeaponManager* weapons = WeaponManager::instance.get(); weapons && !effectKill) {
        weapons->checkBerserk();
        weapons->checkSlowTime();
    }
    const std::int64_t gain = saturatingMultiply(base, Constants::killSoulsFactor);
    if (EconomyManager::instance) EconomyManager::instance->gainSouls(gain, false);
    // Kills of one frame (a berserk's chain and the strike that set it off, a block's lightning)
    // share one text: each would replace the last at once, so it reads their sum.
    const std::uint64_t frame = world().clock().frameCount();
    frameSouls_ = frame == frameSoulsFrame_ ? saturatingAdd(frameSouls_, gain) : gain;
    frameSoulsFrame_ = frame;
    if (UIManager::instance)
        UIManager::instance->newFloatingText("+" + groupedText(frameSouls_) + " SOULS", 0);
    soulsCollected = saturatingAdd(soulsCollected, gain);
    minionsKilled += 1;
    const float d = difficulty;
    currentScore += static_cast<std::int32_t>(std::trunc(d * d * d / 10.0f)) - 1;
    show(gameScoreText, groupedText(currentScore));
    if (StatManager::instance && currentScore > StatManager::instance->highestScore)
        show(gameHighscoreText, groupedText(currentScore));
}

void GameManager::endRun() {
    if (state_ != GameState::Playing || runOver_) return;
    // Given up from the pause screen: the run ends at once and counts as the death it stands for,
    // with everything a death's game over does; the street is cleared, or its enemies would walk
    // on into the fighter beneath the game-over screen.
    gameOver();
    if (engine::GameObject* fight = mainObject.get()) world().destroy(*fight);
}

void GameManager::missed() {
    if (UIManager::instance) UIManager::instance->newFloatingText("MISSED!", 0);
}

void GameManager::countHatBlock() {
    hatBlocks_ += 1;
}

void GameManager::gameOver() {
    // One run ends once: a second attacker's blow or a strike clip with two hit events would
    // otherwise count the death, the kills and the souls twice.
    if (runOver_) return;
    runOver_ = true;
    setState(GameState::UI);
    if (CameraManager::instance) CameraManager::instance->toggleGrayscale(false, {1, 1, 1, 0});
    if (ToastManager* toasts = ToastManager::instance.get()) {
        toasts->close(true);
        toasts->newToast("Visit Items screen from main menu to get new weapons and hats", 5, 1);
    }
    if (AudioManager::instance) AudioManager::instance->playSoundTrack("menu");
    // The balance and the statistics of the run reach the store together or not at all, and
    // the disk soon after.
    engine::Prefs::Batch batch(world().hasPrefs() ? &world().prefs() : nullptr,
                               engine::Prefs::Durability::kPowerCut);
    if (EconomyManager::instance) EconomyManager::instance->saveSouls();
    if (StatManager* stats = StatManager::instance.get()) {
        stats->saveOnDeath(currentScore, minionsKilled, bossesKilled, soulsCollected, hatBlocks_);
        show(stats->gameOverSouls, fittedText(soulsCollected, 13));
        show(stats->gameOverScore, groupedText(currentScore));
        show(stats->gameOverMinions, groupedText(minionsKilled));
        show(stats->gameOverBosses, groupedText(bossesKilled));
    }
    if (UIManager::instance) UIManager::instance->openGameOverScreen();
    if (SocialManager::instance) {
        const RunSummary summary{
            world().clock().time() - runStarted_, difficulty,
            WeaponManager::instance ? WeaponManager::instance->selectedWeapon() : std::string()};
        SocialManager::instance->reportRun(currentScore, minionsKilled, summary);
    }
    if (MiscManager::instance) MiscManager::instance->checkRateUs();
    ++finishedRuns;
}
