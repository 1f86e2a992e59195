// The page around the game's module (bluetide.js, bluetide.wasm, bluetide.data): one copy per
// browser profile, the player's data folder kept in IndexedDB, sound and time paused with the
// page, the service worker that makes it work offline. `window.blueTide` is what the module
// calls (syncDataFolder, gameStopped) and what the page's tests read.
"use strict";

(function () {
  const dataFolder = "/data";
  const notice = document.getElementById("notice");
  const canvas = document.getElementById("canvas");

  const page = {
    started: false,        // the module is running
    refused: false,        // another tab holds the game
    firstFrameMs: null,    // time from navigation to the first drawn frame
    frames: 0,             // drawn frames so far
    syncsStarted: 0,       // copies of the data folder to IndexedDB begun
    syncs: 0,              // and finished
    syncRunning: false,
    syncAgain: false,
    syncError: null,
    persisted: null,       // whether the browser keeps the data folder under storage pressure
    stopped: null,         // the exit code once the game has ended
    report: null,          // a bot run's report (?autoplay=N)
    runMs: null,           // how long a bot run's main() took
  };
  window.blueTide = page;

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  // Every durable write ends here: copy the data folder to IndexedDB. A write made while a copy
  // runs is caught by one more copy after it, so the newest state always reaches IndexedDB.
  page.syncDataFolder = function () {
    if (!page.started || page.botRun) return;
    if (page.syncRunning) {
      page.syncAgain = true;
      return;
    }
    page.syncRunning = true;
    page.syncsStarted++;
    FS.syncfs(false, function (error) {
      page.syncRunning = false;
      if (error) {
        page.syncError = String(error);
        console.error("blue tide: cannot copy the data folder to IndexedDB: " + error);
      } else {
        page.syncs++;
      }
      if (page.syncAgain) {
        page.syncAgain = false;
        page.syncDataFolder();
      }
    });
  };

  page.gameStopped = function (code) {
    page.stopped = code;
    say(code === 0 ? "Blue Tide has ended. Reload the page to play again."
                   : "Blue Tide stopped after an error. Reload the page to play again.");
  };

  // A bot run (?autoplay=LEVELS&seed=N, or ?frames=N for loading alone) plays headless in the
  // page, in a scratch folder that never touches the player's progress, and keeps its report.
  const query = new URLSearchParams(location.search);
  function whole(name) {
    const v = query.get(name);
    return v !== null && /^[0-9]{1,9}$/.test(v) ? v : null;
  }
  const bot = { autoplay: whole("autoplay"), seed: whole("seed"), frames: whole("frames") };
  page.botRun = bot.autoplay !== null || bot.frames !== null;

  function moduleArguments() {
    // ?record=1: the input as the game takes it goes to /tmp/input.jsonl (the page's tests read it).
    if (!page.botRun) return ["--data-dir", dataFolder].concat(query.has("record") ? ["--record", "/tmp/input.jsonl"] : []);
    const args = ["--headless", "--data-dir", "/tmp/bot-data", "--report", "/tmp/report.json"];
    if (bot.autoplay !== null) args.push("--autoplay", bot.autoplay);
    if (bot.seed !== null) args.push("--seed", bot.seed);
    if (bot.frames !== null) args.push("--frames", bot.frames);
    return args;
  }

  function mountDataFolder() {
    if (page.botRun) return;
    FS.mkdir(dataFolder);
    try {
      FS.mount(IDBFS, {}, dataFolder);
    } catch (e) {
      console.error("blue tide: no IndexedDB, progress lasts only while the page is open: " + e);
      return;
    }
    Module.addRunDependency("data-folder");
    FS.syncfs(true, function (error) {
      if (error) console.error("blue tide: cannot read the data folder from IndexedDB: " + error);
      Module.removeRunDependency("data-folder");
    });
  }

  let runStart = 0;
  window.Module = {
    canvas: canvas,
    arguments: moduleArguments(),
    preRun: [mountDataFolder, function () { runStart = performance.now(); }],
    postRun: [function () {
      // Only a headless run returns from main(); a windowed one runs on in the browser's frames.
      if (!page.botRun) return;
      page.runMs = performance.now() - runStart;
      try {
        page.report = JSON.parse(FS.readFile("/tmp/report.json", { encoding: "utf8" }));
      } catch (e) {
        page.report = { error: String(e) };
      }
      say("Bot run finished.");
    }],
    postMainLoop: function () {
      page.frames++;
      if (page.firstFrameMs === null) {
        page.firstFrameMs = performance.now();
        say("");
      }
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onAbort: function (what) {
      page.stopped = -1;
      say("Blue Tide stopped after an error (" + what + "). Reload the page to play again.");
    },
  };

  // Sound and game time stop while the page is hidden (another tab, the phone's home screen);
  // the browser stops the page's frames itself, the sound needs telling. Hiding is also the last
  // moment a phone surely gives: the log and anything else unsynced go to IndexedDB.
  // Sound the browser has not let start yet (it starts with the first touch, click or key, by
  // SDL's audio) is left to that.
  let suspendedByHiding = false;
  document.addEventListener("visibilitychange", function () {
    const audio = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (document.hidden) {
      if (audio && audio.state === "running") {
        audio.suspend();
        suspendedByHiding = true;
      }
      page.syncDataFolder();
    } else if (audio && suspendedByHiding) {
      suspendedByHiding = false;
      audio.resume();
    }
  });

  function startModule() {
    page.started = true;
    say("Loading Blue Tide…");
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then(function (kept) { page.persisted = kept; }, function () { page.persisted = false; });
    const script = document.createElement("script");
    script.src = "bluetide.js";
    script.onerror = function () { say("Blue Tide could not be loaded. Check the connection and reload the page."); };
    document.body.appendChild(script);
  }

  // One copy per browser profile, as one copy per data folder on the desktop: the lock is held
  // for as long as the page lives and dropped by the browser when it closes, however it closes.
  // A page that finds it taken says so and waits: it starts once the other copy is closed.
  const lockName = "bluetide-data-folder";
  function runHoldingLock() {
    page.refused = false;
    startModule();
    return new Promise(function () {}); // held until the page goes
  }
  if (page.botRun) {
    startModule();
  } else if (navigator.locks && navigator.locks.request) {
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) return runHoldingLock();
      page.refused = true;
      say("Blue Tide is already open in another tab or window of this browser. " +
          "Close it, and the game starts here.");
      navigator.locks.request(lockName, runHoldingLock);
      return undefined;
    });
  } else {
    console.warn("blue tide: this browser has no Web Locks, so a second tab is not refused");
    startModule();
  }

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("blue tide: no offline copy: " + e);
    });
  }
})();
