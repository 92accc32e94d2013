// The page's side of the pictures kept apart (Form.cpp's PictureSets and PictureFile): the
// site's files pictures/<scale>x/<name>, one a picture, fetched in the page's order (the
// stack's), two at a time, and only those of the set the program asks for. The page
// (index.html) gives the sets, the names in order and the set it picked by the layer's
// rule as window.MorvelinPictureSet, and fetches that set's first picture itself as it asks
// for the module; it is taken over here, and the rest of the set is fetched once it has
// arrived (the first card needs it alone), but for a picture asked for, which is fetched
// next and at once. One whose fetch failed is fetched again when asked for again. Each
// arrives in the module's memory, where it stays, and the program is told in a task of its
// own. The service worker keeps the pictures fetched through it; those fetched before it
// took the page are handed to it as they arrived, so that offline the set is whole.
mergeInto(LibraryManager.library, {
  $MorvelinPictures__deps: ['malloc'],
  $MorvelinPictures: {
    files: {},    // by URL: {state: 'queued' | 'fetching' | 'arrived' | 'failed', asked, pointer, length}
    queue: [],    // URLs still to fetch, the next first
    fetching: 0,
    first: null,  // the URL of the page's own first picture while it is on its way
    set: 0,       // the set the program last asked for
    window: null, // the program's window, told of arrivals
    told: false,
    unkept: [],   // arrived past the service worker, to hand to it once it has the page
    page: function() {
      return window.MorvelinPictureSet || {sets: [], names: []};
    },
    url: function(set, name) {
      return 'pictures/' + set + 'x/' + name;
    },
    // The whole of `set` queued in the page's order, the other sets' given up.
    use: function(set) {
      const p = MorvelinPictures;
      if (p.set === set)
        return;
      p.set = set;
      p.queue = p.queue.filter(function(url) {
        const keep = url.startsWith(p.url(set, ''));
        if (!keep)
          delete p.files[url];
        return keep;
      });
      const early = p.page().first;
      p.page().names.forEach(function(name) {
        const url = p.url(set, name);
        if (p.files[url])
          return;
        if (early && early.url === url) {
          p.files[url] = {state: 'fetching'};
          p.fetching++;
          p.first = url;
          p.receive(url, early.bytes, early.controlled);
          return;
        }
        p.files[url] = {state: 'queued'};
        p.queue.push(url);
      });
    },
    pump: function() {
      const p = MorvelinPictures;
      while (p.fetching < 2 && p.queue.length && (!p.first || p.files[p.queue[0]].asked)) {
        const url = p.queue.shift();
        p.files[url].state = 'fetching';
        p.fetching++;
        const controlled = Boolean(navigator.serviceWorker && navigator.serviceWorker.controller);
        p.receive(url, fetch(url).then(function(response) {
          if (!response.ok)
            throw new Error(response.status);
          return response.arrayBuffer();
        }), controlled);
      }
    },
    receive: function(url, bytes, controlled) {
      const p = MorvelinPictures;
      bytes.then(function(buffer) {
        const file = p.files[url];
        if (!file)
          return;
        const data = new Uint8Array(buffer);
        file.pointer = _malloc(Math.max(data.length, 1));
        HEAPU8.set(data, file.pointer);
        file.length = data.length;
        file.state = 'arrived';
        if (!controlled)
          p.keep(url, buffer);
        p.tell();
      }, function() {
        // Not told: it is fetched again when next asked for.
        if (p.files[url])
          p.files[url].state = 'failed';
      }).then(function() {
        p.fetching--;
        if (p.first === url)
          p.first = null;
        p.pump();
      });
    },
    // A picture that came past the service worker, handed to it (it has the page from the
    // first load's start on).
    keep: function(url, buffer) {
      const p = MorvelinPictures;
      if (!('serviceWorker' in navigator))
        return;
      p.unkept.push({keep: new URL(url, document.baseURI).href, bytes: buffer});
      if (p.unkept.length === 1 && !navigator.serviceWorker.controller)
        navigator.serviceWorker.addEventListener('controllerchange', p.handOver, {once: true});
      p.handOver();
    },
    handOver: function() {
      const p = MorvelinPictures, worker = navigator.serviceWorker.controller;
      if (worker)
        p.unkept.splice(0).forEach(function(picture) { worker.postMessage(picture); });
    },
    // The program hears of what arrived once a task, after it.
    tell: function() {
      const p = MorvelinPictures;
      if (p.told || !p.window)
        return;
      p.told = true;
      setTimeout(function() {
        p.told = false;
        _morvelin_web_pictures_arrived(p.window);
      }, 0);
    },
  },

  // The page's set starts coming as soon as the program asks which sets there are.
  morvelin_picture_sets__deps: ['$MorvelinPictures'],
  morvelin_picture_sets: function(window, sets, size) {
    const p = MorvelinPictures;
    p.window = window;
    const page = p.page().sets.slice(0, size);
    page.forEach(function(set, i) { HEAPF64[(sets >> 3) + i] = set; });
    if (p.page().set) {
      p.use(p.page().set);
      p.pump();
    }
    return page.length;
  },

  // 1 with the stream's place and length, 0 while it is on its way.
  morvelin_picture_file__deps: ['$MorvelinPictures', '$MorvelinText'],
  morvelin_picture_file: function(name, set, out) {
    const p = MorvelinPictures;
    p.use(set);
    const url = p.url(set, MorvelinText.read(name));
    let file = p.files[url];
    if (!file)
      file = p.files[url] = {state: 'queued'};
    if (file.state === 'arrived') {
      HEAP32[out >> 2] = file.pointer;
      HEAP32[(out >> 2) + 1] = file.length;
      return 1;
    }
    if (file.state !== 'fetching') {
      // Wanted now: the next fetched, beside the page's first picture if need be.
      file.state = 'queued';
      file.asked = true;
      p.queue = p.queue.filter(function(u) { return u !== url; });
      p.queue.unshift(url);
    }
    p.pump();
    return 0;
  },
});
