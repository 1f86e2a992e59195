/*
 * Records and logs each host call, then passes it by short class name to adverts, analytics or
 * vibration. Answers to listeners take a separate path: answer() queues them under a mutex with
 * the frame they were posted in, and HostAnswerPump calls the listeners from a later frame's step.
 * call() asks the engine for the pump, so a game that makes calls gets its answers delivered. The
 * queue is shared by the whole process, while the pump belongs to one engine and empties the queue
 * when it is built and destroyed.
 */
#include "engine/platform/Host.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/platform/HostScripted.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/Folders.h"

namespace bt {

namespace {

// An argument as the report and the log show it; a listener as the name of its host interface.
Data argData(const HostArg& a) {
    if (const auto* s = std::get_if<std::string>(&a)) return Data(*s);
    if (const auto* i = std::get_if<std::int64_t>(&a)) return Data(*i);
    // Text and integers are handled above, so only the listener pointer is left.
    return Data("ICallBackListener");
}

// Answers wait here until the engine's Waits phase of a later frame takes them.
struct PendingAnswer {
    // The pump delivers only when its own frame is greater than this one.
    std::int64_t postedFrame;
    std::shared_ptr<HostListener> listener;
    bool succeeded;
    int failCode;
};

// The mutex guards items; frame is atomic because answer() loads it before taking the lock.
struct AnswerQueue {
    std::mutex mutex;
    std::vector<PendingAnswer> items;
    std::atomic<std::int64_t> frame{0};
    std::thread::id mainThread = std::this_thread::get_id();
};

AnswerQueue& answers() {
    static AnswerQueue queue;
    return queue;
}

// Delivers host answers on the main thread. One per engine; answers still waiting when its
// engine goes are dropped, since the game they were meant for is gone.
class HostAnswerPump : public Service {
public:
    explicit HostAnswerPump(Engine& engine) : engine_(engine) {
        // Answers queued before this pump existed belong to no game it serves, so it starts with
        // an empty queue.
        dropAll();
        answers().mainThread = std::this_thread::get_id();
        engine.joinPhase(FramePhase::Waits, *this);
    }
    ~HostAnswerPump() override { dropAll(); }

    void step(FramePhase) override {
        AnswerQueue& q = answers();
        const std::int64_t frame = engine_.clock().frameCount();
        // Stored for answer(), which reads it when called from another thread.
        q.frame = frame;
        std::vector<PendingAnswer> due;
        {
            std::lock_guard lock(q.mutex);
            auto keep = q.items.begin();
            for (auto& item : q.items) {
                // An answer posted in frame 10 is kept by the step of frame 10 and becomes due in
                // frame 11. Kept items are packed to the front in their order, and erase() then
                // cuts off the moved-from tail.
                if (item.postedFrame < frame) due.push_back(std::move(item));
                else *keep++ = std::move(item);
            }
            q.items.erase(keep, q.items.end());
        }
        // Runs after the lock is released: a callback may make a host call that posts another
        // answer, and answer() locking the same mutex on this thread would deadlock.
        for (PendingAnswer& a : due) {
            Scene::guarded("a host answer", nullptr, [&a] {
                if (a.succeeded) a.listener->succeedCb();
                else a.listener->failCb(a.failCode);
            });
        }
    }

private:
    static void dropAll() {
        std::lock_guard lock(answers().mutex);
        answers().items.clear();
    }
    Engine& engine_;
};

std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // strftime has no field for milliseconds, so they are taken from the same instant and
    // appended: 42 ms gives ".042Z".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    char ms[8];
    std::snprintf(ms, sizeof ms, ".%03dZ", static_cast<int>(millis));
    return std::string(text) + ms;
}

// Matches the whole name, case included; an advert method not listed here ends in the warning of
// call() and never reaches showAdvert().
bool isAdvertMethod(const std::string& m) {
    static const char* const methods[] = {"ShowToast",    "ShowVideoAD",  "ShowSplashAd",
                                          "ShowInterstitialAd", "ShowFullInterstitialAd", "ShowBannerAd",
                                          "HideBannerAd", "ShowMrecAd",   "HideMrecAd"};
    for (const char* known : methods)
        if (m == known) return true;
    return false;
}

// Empty until host() or installHost() fills it.
std::unique_ptr<Host>& installed() {
    static std::unique_ptr<Host> h;
    return h;
}

// The lambdas look up host() when they run, so they hold no reference to a host that has since
// been replaced.
void addReportSections() {
    report::addSection("host", [] {
        Data list = Data::array();
        for (const HostCall& c : host().calls()) list.push(c.toData());
        return list;
    });
    report::addSection("analytics", [] {
        Data list = Data::array();
        for (const std::string& text : host().analyticsEvents()) list.push(text);
        return list;
    });
}

} // namespace

std::string HostCall::shortClassName() const {
    const std::string prefix = std::string(Host::playerPackage) + ".";
    // rfind() from position 0 can match only at the start, which makes it a prefix test; a name
    // from another package comes back whole.
    return className.rfind(prefix, 0) == 0 ? className.substr(prefix.size()) : className;
}

Data HostCall::toData() const {
    Data d = Data::object();
    d["class"] = className;
    d["method"] = method;
    Data list = Data::array();
    for (const HostArg& a : args) list.push(argData(a));
    d["args"] = std::move(list);
    return d;
}

Host::Host() = default;
Host::~Host() = default;

std::string Host::className(std::string_view shortName) {
    return std::string(playerPackage) + "." + std::string(shortName);
}

void Host::call(std::string className, std::string method, std::vector<HostArg> args) {
    HostCall c{std::move(className), std::move(method), std::move(args), 0};
    if (Engine::exists()) {
        Engine& engine = Engine::current();
        c.frame = engine.clock().frameCount();
        answers().frame = c.frame;
        // Asked for before the call is served: a pump built afterwards would clear the queue and
        // lose an answer posted while serving it.
        engine.service<HostAnswerPump>();
    }
    std::string line = "host: " + c.shortClassName() + "." + c.method + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) line += (i ? ", " : "") + argData(c.args[i]).dump();
    log::info(line + ")");
    // Recorded before it is served, so a call that ends in the warning is listed too. The list
    // gets a copy, so trimming it cannot affect the call being served.
    calls_.push_back(c);
    report::keepNewest(calls_);

    const std::string shortName = c.shortClassName();
    // Advert methods are passed on whatever their arguments, and OnEvent checks its own; vibration
    // must have exactly one integer, so a text argument falls through to the warning.
    if (shortName == hostclass::Advert && isAdvertMethod(c.method)) showAdvert(c);
    else if (shortName == hostclass::Analytics && c.method == "OnEvent") serveAnalytics(c);
    else if (shortName == hostclass::Vibration && c.method == "Play" && c.args.size() == 1 &&
             std::holds_alternative<std::int64_t>(c.args[0]))
        rumble(std::get<std::int64_t>(c.args[0]));
    else log::warning("host: no method " + c.method + " of class " + c.className + " for these arguments");
}

void Host::serveAnalytics(const HostCall& call) {
    if (call.args.size() != 1 || !std::holds_alternative<std::string>(call.args[0])) {
        log::warning("host: Talking.TalkingHandle.OnEvent takes one text");
        return;
    }
    const std::string& text = std::get<std::string>(call.args[0]);
    analytics_.push_back(text);
    report::keepNewest(analytics_);
    log::info("analytics: " + text);
    Data line = Data::object();
    line["time"] = utcNow();
    line["text"] = text;
    const auto file = persistentDataFolder() / "analytics.jsonl";
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
    // Closing flushes the buffer, so a write that fails only then still shows in the stream state
    // tested next.
    out.close();
    if (!out) log::warning("analytics: cannot append to " + file.string());
    else syncDurableWrites(); // the browser keeps it only once copied to IndexedDB
}

void Host::answer(std::shared_ptr<HostListener> listener, bool succeeded, int failCode) {
    if (!listener) return;
    AnswerQueue& q = answers();
    // On the main thread the frame is known exactly; other threads use the last one seen.
    const bool mainThread = std::this_thread::get_id() == q.mainThread && Engine::exists();
    // Other threads use the frame last stored by call() or the pump's step, and so do not touch
    // the engine.
    const std::int64_t frame = mainThread ? Engine::current().clock().frameCount() : q.frame.load();
    std::lock_guard lock(q.mutex);
    q.items.push_back(PendingAnswer{frame, std::move(listener), succeeded, failCode});
}

Host& host() {
    auto& h = installed();
    if (!h) {
        // Made on first use, so game code can call the host without any set-up.
        h = std::make_unique<ScriptedHost>();
        addReportSections();
    }
    return *h;
}

void installHost(std::unique_ptr<Host> h) {
    // This destroys the previous host, so a reference obtained from host() must not be kept across
    // it.
    installed() = std::move(h);
    addReportSections();
}

} // namespace bt
