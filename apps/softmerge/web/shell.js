// Runs inside the game's module, before it starts: the read-only status the page, its tests and its figures use.

/** The run as it stands: frames, level, shots, balls, stored progress, ... (see web_main.cpp). */
Module['softmergeStatus'] = function () {
  if (!runtimeInitialized) return null;  // not before the runtime is up
  var status = JSON.parse(UTF8ToString(Module['_softmerge_status_json']()));
  status['mainStartedAt'] = Module['mainStartedAt'];
  status['firstFrameAt'] = Module['firstFrameAt'];
  return status;
};

// Hides the loading screen at the first frame drawn, or shows why the game did not start. The runtime is ready
// here and main() runs right after, so the times are on the page's clock (milliseconds since navigation).
(function (pageReady) {
  Module['onRuntimeInitialized'] = function () {
    if (pageReady) pageReady();
    Module['mainStartedAt'] = performance.now();
    function watch() {
      var s = Module['softmergeStatus']();
      if (s['started'] && s['frames'] > 0) {
        Module['firstFrameAt'] = Module['mainStartedAt'] + s['firstFrameMs'];
        if (Module['onFirstFrame']) Module['onFirstFrame']();
      } else if (s['error'] || (s['started'] && !s['running'])) {
        // Not started (bad URL options, content), or stopped before its first frame (no WebGL 2).
        if (Module['onStartFailed']) Module['onStartFailed'](s['error'] || s['failure'] || 'the game stopped');
      } else {
        requestAnimationFrame(watch);
      }
    }
    requestAnimationFrame(watch);
  };
})(Module['onRuntimeInitialized']);
