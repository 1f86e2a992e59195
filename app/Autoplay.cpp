/*
 * Watches the current level once a frame in the late update and answers it with queued clicks and
 * key presses. After begin(), step() first lets onLevel() open a record for a newly seen level,
 * and the rest of the step relies on that record being the last in levels_. While the level is
 * played steer() keeps at most one key held; once it is over, handlePanels() clicks through the
 * result. A record stays open past the outcome, until finishRecord(), so that gold paid out from
 * the result panel is still counted. Once running_ is cleared, step() does nothing.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/scene/SceneObject.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/foundation/LevelTimeline.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "game/levels/Level.h"
#include "game/levels/LevelManager.h"
#include "game/track/TouchPanel.h"
#include "game/ui/PanelManager.h"
#include "game/ui/PanelsRes.h"

namespace app {

namespace {

constexpr int kClickGap = 30;        // frames between two clicks on one control
constexpr int kPanelLook = 45;       // frames a result panel is looked at before choosing
constexpr int kVideoPatience = 480;  // frames a video may take to pay before it counts as failed
// Half of one frame's steering: closer to the target than this, a further step would overshoot it,
// so steer() lets the key go instead of swinging from side to side.
constexpr float kSteerDeadband = SteeringPlanner::kSteerPerFrame / 2;
// The desktop host's full-screen advert, shown in the window after a result.
constexpr const char* kInterstitialClose = "HostOverlay/FullInterstitial/Close";

// The path of `child` of the panel opened under `res`; empty while it was never opened.
std::string panelPath(const PanelRes& res, const char* child) {
    // The panel may be found while hidden, so a path says nothing about visibility; shown()
    // decides that, and it turns the empty path into false.
    const bt::SceneObject* root = PanelManager::Instance ? PanelManager::Instance->find(res) : nullptr;
    return root ? root->path() + "/" + child : std::string();
}

// The touch panel while it is shown.
const TouchPanel* shownTouchPanel() {
    const bt::SceneObject* root = PanelManager::Instance ? PanelManager::Instance->find(PanelsRes::TouchPanel) : nullptr;
    return root && root->activeInHierarchy() ? root->getComponent<TouchPanel>() : nullptr;
}

int storedGold() { return storage::SimpleStorage::loadInt(StorageKey::gold); }

} // namespace

const char* autoplayLineName(AutoplayLine line) {
    switch (line) {
    case AutoplayLine::Bot: return "bot";
    case AutoplayLine::Straight: return "straight";
    case AutoplayLine::LeftWall: return "left";
    case AutoplayLine::RightWall: return "right";
    }
    return "bot";
}

std::optional<AutoplayLine> parseAutoplayLine(const std::string& name) {
    // Matching goes through autoplayLineName(), so both directions share one spelling: "left"
    // gives LeftWall, "Left" gives nothing. A new line must be added to this list as well as to
    // the switch.
    for (AutoplayLine l : {AutoplayLine::Bot, AutoplayLine::Straight, AutoplayLine::LeftWall, AutoplayLine::RightWall})
        if (name == autoplayLineName(l)) return l;
    return std::nullopt;
}

Autoplay::Autoplay(bt::Engine& engine) : engine_(engine) {}

void Autoplay::begin(const AutoplayOptions& options) {
    options_ = options;
    // While the bot runs, a second call only replaces the options; joining the phase and adding
    // the report section again would double them.
    if (running_) return;
    running_ = true;
    engine_.joinPhase(bt::FramePhase::LateUpdate, *this);
    bt::report::addSection("autoplay", [this] { return report(); });
}

std::int64_t Autoplay::frame() const { return engine_.clock().frameCount(); }

bool Autoplay::shown(const std::string& path) const {
    if (path.empty()) return false;
    const bt::SceneObject* o = engine_.scene().find(path);
    return o && o->activeInHierarchy();
}

// True means that the click was queued, not that the game has acted on it, so callers change their
// own state only on true. Only the last path is remembered: after a click at frame 100 the same
// path is refused up to frame 129, while another control can be clicked at once.
bool Autoplay::click(const std::string& path) {
    if (!shown(path)) return false;
    if (path == lastClickPath_ && frame() - lastClick_ < kClickGap) return false;
    bt::InputEvent e;
    e.type = bt::InputEvent::Type::Click;
    e.target = path;
    engine_.input().push(std::move(e));
    lastClick_ = frame();
    lastClickPath_ = path;
    return true;
}

void Autoplay::pushKey(const std::string& key, bool down) {
    bt::InputEvent e;
    e.type = bt::InputEvent::Type::Key;
    e.key = key;
    e.down = down;
    engine_.input().push(std::move(e));
}

// Keeps at most one key down: the old key is released before the new one is pressed, and the empty
// string just releases. Asking for the key already held queues nothing, so callers may repeat the
// request every frame.
void Autoplay::holdKey(const char* key) {
    if (heldKey_ == key) return;
    if (!heldKey_.empty()) pushKey(heldKey_, false);
    heldKey_ = key;
    if (!heldKey_.empty()) pushKey(heldKey_, true);
}

void Autoplay::finishRecord() {
    // recordOpen_ makes a second call harmless, so each way of ending a level or the run may call
    // this without checking.
    if (levels_.empty() || !recordOpen_) return;
    recordOpen_ = false;
    AutoplayLevel& last = levels_.back();
    last.goldAfter = storedGold();
    // With an outcome seen, step() has already set the frames; the time spent on the result panel
    // must not be added.
    if (!outcomeSeen_) last.frames = frame() - last.builtFrame;
}

void Autoplay::onLevel(Level* level) {
    if (level_.get() == level) return;
    // The old record is closed before the new level's starting gold is read. It is closed too when
    // the level goes away and none follows yet.
    finishRecord();
    level_ = level;
    if (!level) return;
    // The limit is noticed when the level after the last one appears: with levels = 3 the run ends
    // as the fourth is seen, so the third still gets its result panel and its final gold.
    if (options_.levels > 0 && played_ >= options_.levels) {
        engine_.requestQuit();
        running_ = false;
        return;
    }
    AutoplayLevel record;
    record.templatePath = levelTemplatePath();
    record.builtFrame = frame();
    builtTime_ = engine_.clock().time();
    record.goldBefore = storedGold();
    levels_.push_back(record);
    // The list may lose its oldest entries here, so played_, not the list's size, is the number of
    // levels begun.
    bt::report::keepNewest(levels_);
    ++played_;
    recordOpen_ = true;
    outcomeSeen_ = false;
    panelSeen_ = -1;
    videoClicked_ = -1;
    choiceMade_ = false;
    planner_.reset();
    holdKey("");
}

void Autoplay::step(bt::FramePhase) {
    if (!running_) return;
    // Checked before any new input is queued. With an outcome at frame 1000 and 60 frames to wait,
    // the run ends at the first step from frame 1060 on.
    if (quitAt_ >= 0 && frame() >= quitAt_) {
        finishRecord();
        engine_.requestQuit();
        running_ = false;
        return;
    }
    click(kInterstitialClose);

    LevelManager* manager = LevelManager::Instance.get();
    onLevel(manager ? manager->Level.get() : nullptr);
    // onLevel() may just have ended the run, in which case the new level has no record and
    // levels_.back() below would be the wrong one or none.
    if (!running_) return;
    Level* level = level_.get();
    if (!level) return;
    AutoplayLevel& record = levels_.back();
    if (stuck(record)) return;
    if (const GroupView* blue = level->Blue.get(); blue && blue->controller)
        record.peakCrowd = std::max(record.peakCrowd, blue->controller->Data.count);

    if (!level->IsOver) {
        if (!level->IsStart) {
            holdKey("");
            click(panelPath(PanelsRes::GamePanel, "Start"));
        } else {
            steer(*level);
        }
        return;
    }
    // Runs once per level: the outcome and its frame are fixed here, and later frames of the same
    // level go straight to the panels.
    if (!outcomeSeen_) {
        outcomeSeen_ = true;
        record.outcome = levelOutcome();
        record.frames = frame() - record.builtFrame;
        if (record.outcome == "win") ++won_;
        else if (record.outcome == "lose") ++lost_;
        holdKey("");
        // The default of -1 leaves quitAt_ unset, so the run goes on to the next level.
        if (options_.quitFramesAfterOutcome >= 0) quitAt_ = frame() + options_.quitFramesAfterOutcome;
    }
    handlePanels();
}

std::string Autoplay::unfinished(const AutoplayLevel& record) const {
    return outcomeSeen_ ? "its result (" + record.outcome + ") has not led to the next level" : "it has not ended";
}

bool Autoplay::stuck(const AutoplayLevel& record) {
    const double seconds = engine_.clock().time() - builtTime_;
    // A limit of 0 or less turns the check off. With 300, a level 299.9 s old goes on and one 300
    // s old ends the run, whether it is still being played or waits on its result.
    if (options_.stuckSeconds <= 0 || seconds < options_.stuckSeconds) return false;
    stop("level " + std::to_string(played_) + " (" + record.templatePath + ") is stuck: " + unfinished(record) + " " +
         std::to_string(static_cast<int>(seconds)) + " s after it was built");
    return true;
}

void Autoplay::stop(const std::string& why) {
    bt::log::error("autoplay: " + why + "; the run stops");
    finishRecord();
    holdKey("");
    engine_.requestQuit();
    running_ = false;
}

void Autoplay::frameLimitReached(std::int64_t limit) {
    // Says nothing when the bot has already ended its run, or when no number of levels was asked
    // for, since then no level is missing.
    if (!running_ || options_.levels <= 0) return;
    std::string where = "before the first level was built";
    if (!levels_.empty()) {
        const AutoplayLevel& record = levels_.back();
        where = "while level " + std::to_string(played_) + " (" + record.templatePath + ") was under way: " +
                unfinished(record) + " " + std::to_string(static_cast<int>(engine_.clock().time() - builtTime_)) +
                " s after it was built";
    }
    stop("the run's frame limit (" + std::to_string(limit) + " frames) came before the bot had played its " +
         std::to_string(options_.levels) + " level(s), " + where);
}

void Autoplay::steer(Level& level) {
    switch (options_.line) {
    case AutoplayLine::Straight: holdKey(""); return;
    case AutoplayLine::LeftWall: holdKey("Left"); return;
    case AutoplayLine::RightWall: holdKey("Right"); return;
    case AutoplayLine::Bot: break;
    }
    const GroupView* blue = level.Blue.get();
    // Steering does nothing while the crowd fights; the plan waits for the march.
    if (!blue || !blue->controller || blue->controller->Data.IsFight) {
        holdKey("");
        return;
    }
    const std::optional<float> target = planner_.target(level);
    if (!target) {
        holdKey("");
        // No target without a fault just means no steering this frame; a fault means the planner
        // cannot handle the level, and the run ends rather than play it blindly.
        if (!planner_.fault().empty()) stop("level " + std::to_string(played_) + " (" + levels_.back().templatePath +
                                            ") cannot be steered: " + planner_.fault());
        return;
    }
    const float dx = *target - planner_.crowdX();
    // A wall the crowd touched blocks steering towards it until one move the other way, which
    // a player learns to give; the flag may stay from an earlier level.
    const TouchPanel* touch = shownTouchPanel();
    const bool blocked = touch && SteeringStep::towardsTouchedWall(dx, touch->IsHitLeftWall, touch->IsHitRightWall);
    // A positive dx means that the target lies to the right. If the touched right wall blocks that
    // way, Left is held for now, which gives the move away from the wall that frees steering;
    // later frames then head for the target again.
    if (dx > kSteerDeadband) holdKey(blocked ? "Left" : "Right");
    else if (dx < -kSteerDeadband) holdKey(blocked ? "Right" : "Left");
    else holdKey("");
}

void Autoplay::handlePanels() {
    const std::string retry = panelPath(PanelsRes::FailPanel, "Box/Retry");
    const std::string video = panelPath(PanelsRes::GoldRanPanel, "Box/Video");
    const std::string noThanks = panelPath(PanelsRes::GoldRanPanel, "Box/NoThanks");
    const bool winPanel = shown(noThanks);
    const bool losePanel = shown(retry);
    // With neither panel up, the state of the showing is cleared, so the next one gets its full
    // look time and a choice of its own.
    if (!winPanel && !losePanel) {
        panelSeen_ = -1;
        videoClicked_ = -1;
        choiceMade_ = false;
        return;
    }
    if (panelSeen_ < 0) panelSeen_ = frame();
    if (frame() - panelSeen_ < kPanelLook) return;
    if (losePanel) {
        click(retry);
        return;
    }
    if (videoClicked_ >= 0) {
        // A watched video closes the panel within a few seconds; one still waiting paid nothing.
        if (frame() - videoClicked_ >= kVideoPatience && click(noThanks)) {
            videoPays_ = false;
            videoClicked_ = -1;
        }
        return;
    }
    if (choiceMade_) return; // one choice a showing; the coins are on their way
    // Wins alternate: choice 0 takes the video, choice 1 declines, choice 2 takes the video again.
    // If the video button is not shown, the choice falls to "no thanks".
    const bool takeVideo = videoPays_ && winsChosen_ % 2 == 0 && shown(video);
    // A click that was refused is not counted, so the turn is kept and tried again next frame.
    if (takeVideo ? click(video) : click(noThanks)) {
        ++winsChosen_;
        choiceMade_ = true;
        if (takeVideo) videoClicked_ = frame();
    }
}

bt::Data Autoplay::report() const {
    bt::Data d = bt::Data::object();
    d["line"] = autoplayLineName(options_.line);
    d["videoPays"] = videoPays_;
    d["played"] = played_;
    d["won"] = won_;
    d["lost"] = lost_;
    bt::Data list = bt::Data::array();
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        // Works on a copy, so a report taken in the middle of a level can fill in gold and frames
        // so far without closing the live record.
        AutoplayLevel l = levels_[i];
        // The level still being played when the run ends.
        if (recordOpen_ && i + 1 == levels_.size()) {
            l.goldAfter = storedGold();
            if (!outcomeSeen_) l.frames = frame() - l.builtFrame;
        }
        bt::Data e = bt::Data::object();
        e["template"] = l.templatePath;
        e["outcome"] = l.outcome;
        e["frames"] = l.frames;
        e["peakCrowd"] = l.peakCrowd;
        e["goldBefore"] = l.goldBefore;
        e["goldAfter"] = l.goldAfter;
        list.push(std::move(e));
    }
    d["levels"] = std::move(list);
    return d;
}

} // namespace app
