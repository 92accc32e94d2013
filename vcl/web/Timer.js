// The page's side of the timers (Timer.cpp): each counts the periods elapsed since it
// started and ticks once for each, however late the browser lets it run. Elapsed time is
// the monotonic clock's, or the wall clock's where that is further on (some systems stop the
// monotonic clock while the device sleeps).
mergeInto(LibraryManager.library, {
  $MorvelinTimers: {
    // By handle. (Plain objects: a library's values are written out as literals.)
    running: {},
    next: 1,
    catchUp: function() {
      for (const handle in MorvelinTimers.running)
        MorvelinTimers.run(MorvelinTimers.running[handle]);
    },
    run: function(timer) {
      const elapsed = Math.max(performance.now() - timer.start, Date.now() - timer.startDate);
      const due = Math.floor(elapsed / timer.interval);
      while (timer.ticks < due && (timer.handle in MorvelinTimers.running)) {
        ++timer.ticks;
        _morvelin_web_tick(timer.owner);
      }
      if (!(timer.handle in MorvelinTimers.running))
        return;
      clearTimeout(timer.timeout);
      const wait = (timer.ticks + 1) * timer.interval - (performance.now() - timer.start);
      timer.timeout = setTimeout(function() { MorvelinTimers.run(timer); }, Math.max(0, wait));
    },
    // A page shown again, thawed or woken catches up at once.
    watch: function() {
      if (MorvelinTimers.watching)
        return;
      MorvelinTimers.watching = true;
      ['visibilitychange', 'pageshow', 'resume', 'focus'].forEach(function(type) {
        (type === 'visibilitychange' || type === 'resume' ? document : window)
            .addEventListener(type, MorvelinTimers.catchUp);
      });
    },
  },

  morvelin_timer_start__deps: ['$MorvelinTimers'],
  morvelin_timer_start: function(owner, interval) {
    MorvelinTimers.watch();
    const timer = {handle: MorvelinTimers.next++, owner: owner, interval: Math.max(1, interval),
                   start: performance.now(), startDate: Date.now(), ticks: 0, timeout: 0};
    MorvelinTimers.running[timer.handle] = timer;
    MorvelinTimers.run(timer);
    return timer.handle;
  },

  morvelin_timer_stop__deps: ['$MorvelinTimers'],
  morvelin_timer_stop: function(handle) {
    const timer = MorvelinTimers.running[handle];
    if (timer) {
      clearTimeout(timer.timeout);
      delete MorvelinTimers.running[handle];
    }
  },
});
