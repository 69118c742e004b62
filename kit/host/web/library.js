// The web host's calls into the page (page/page.js sets Module.page): the screen, the clock,
// the calendar, the one wait, which yields to the browser, and the audio output.
mergeInto(LibraryManager.library, {
  web_show_screen: function(shown) {
    Module.page.showScreen(shown != 0);
  },
  web_present: function(rgba) {
    Module.page.present(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
  },
  web_now_us: function() {
    return Module.page.nowUs();
  },
  web_time_of_day_ms: function() {
    var d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
           d.getMilliseconds();
  },
  web_today: function() {
    var d = new Date();
    return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
  },
  web_wait__deps: ['$Asyncify'],
  web_wait: function(us) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.page.wait(us, wakeUp);
    });
  },
  web_open_audio: function() {
    return Module.page.openAudio() ? 1 : 0;
  },
  web_close_audio: function() {
    Module.page.closeAudio();
  },
});
