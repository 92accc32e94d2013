// The page's side of the window (Form.cpp): the client area, its canvas, its buttons and
// labels, the keys and the focus, how far the page scrolls. Sizes come from the C++ side
// in device pixels and are set as CSS pixels at the page's device pixel ratio, so that
// every control lies on the device pixels the layer placed it on. The page's look is
// Form.css, which the page carries. Where the page already holds the window (its element
// of the form's name, with the controls' elements by their names, as the site's
// index.html does, so that it shows before the module has arrived), those elements are
// adopted as they are, and the presses the page kept meanwhile (window.MorvelinPresses)
// are handed to the program in their order once the window shows.
mergeInto(LibraryManager.library, {
  // UTF-8 text in the module's memory, both ways. (Emscripten's own functions for it are
  // part of the runtime in some releases and a library to ask for in others.)
  // One decoder and one encoder, made at first use (a library's values are written out
  // when the program is linked: only functions stay as they are).
  $MorvelinText: {
    decoder: null,
    encoder: null,
    read: function(pointer) {
      let end = pointer;
      while (HEAPU8[end])
        ++end;
      const decoder = MorvelinText.decoder || (MorvelinText.decoder = new TextDecoder());
      return decoder.decode(HEAPU8.subarray(pointer, end));
    },
    write: function(text, pointer, size) {
      const encoder = MorvelinText.encoder || (MorvelinText.encoder = new TextEncoder());
      const bytes = encoder.encode(text).subarray(0, size - 1);
      HEAPU8.set(bytes, pointer);
      HEAPU8[pointer + bytes.length] = 0;
    },
  },

  $MorvelinPage__deps: ['$MorvelinTimers'],
  $MorvelinPage: {
    // Elements by handle; 0 is none.
    elements: [null],
    add: function(element) {
      MorvelinPage.elements.push(element);
      return MorvelinPage.elements.length - 1;
    },
    // A style property set only where it changes, so that an element already in place
    // (the page's own window, adopted) is not laid out again.
    set: function(style, property, value) {
      if (style[property] !== value)
        style[property] = value;
    },
    // Lays the window out anew where the ratio has changed (morvelin_watch_ratio).
    checkRatio: function() {},
    // Whether the page's own window still keeps the presses (until they are handed on).
    keeping: function() {
      return Boolean(window.MorvelinPresses && window.MorvelinPresses.open);
    },
    // The presses made on the page's window before the program ran, in their order; the
    // page keeps none after.
    handOn: function() {
      const waiting = window.MorvelinPresses;
      if (!waiting || !waiting.open)
        return;
      waiting.open = false;
      waiting.presses.splice(0).forEach(function(press) {
        const button = document.getElementById(press.id);
        if (!button || !button.vclButton || button.hidden)
          return;
        MorvelinPage.checkRatio();
        MorvelinTimers.catchUp();
        if (press.enter)
          _morvelin_web_enter(button.vclButton, press.enter[0], press.enter[1],
                              press.enter[2], press.enter[3]);
        else
          _morvelin_web_press(button.vclButton);
      });
    },
    // A task of its own, ahead of timers and the next frame where the page is idle.
    later: function(task) {
      const channel = new MessageChannel();
      channel.port1.onmessage = function() {
        channel.port1.close();
        task();
      };
      channel.port2.postMessage(null);
    },
  },

  morvelin_form_create__deps: ['$MorvelinPage', '$MorvelinText'],
  morvelin_form_create: function(name, caption, fontFamily) {
    if (document.title !== MorvelinText.read(caption))
      document.title = MorvelinText.read(caption);
    let form = document.getElementById(MorvelinText.read(name));
    let holder, canvas;
    if (form) {
      holder = form.parentElement;
      canvas = form.querySelector('canvas');
    } else {
      // The holder clips the client area to the extent of the visible controls, so that
      // the page scrolls over that extent, as the window does, and no further.
      holder = document.createElement('div');
      holder.className = 'vcl-holder';
      form = document.createElement('div');
      form.id = MorvelinText.read(name);
      form.className = 'vcl-form';
      form.style.fontFamily = MorvelinText.read(fontFamily);
      // Laid out from the start, so that labels can be measured, but not seen till shown.
      form.style.visibility = 'hidden';
      canvas = document.createElement('canvas');
      canvas.id = 'Pictures';
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-hidden', 'true');
      form.appendChild(canvas);
      holder.appendChild(form);
      document.body.appendChild(holder);
    }
    form.vclCanvas = canvas;
    form.vclContext = canvas.getContext('2d', {alpha: true});
    form.vclHolder = holder;
    form.vclExtentSet = false;
    // Enter is the program's: the browser's own click on Enter would not heed the
    // modifiers, nor repeat while it is held.
    form.addEventListener('keydown', function(event) {
      const button = event.target;
      if (event.key !== 'Enter' || !button.vclButton || MorvelinPage.keeping())
        return;
      event.preventDefault();
      MorvelinPage.checkRatio();
      MorvelinTimers.catchUp();
      _morvelin_web_enter(button.vclButton, event.shiftKey, event.ctrlKey, event.altKey,
                          event.metaKey);
    });
    // The focus frame follows the focus, and stays while the page's window is inactive
    // (the focus then leaves for no element of the page).
    form.addEventListener('focusin', function(event) {
      form.querySelectorAll('.vcl-focus').forEach(function(e) { e.classList.remove('vcl-focus'); });
      if (event.target.vclButton)
        event.target.classList.add('vcl-focus');
    });
    form.addEventListener('focusout', function(event) {
      if (event.relatedTarget)
        event.target.classList.remove('vcl-focus');
    });
    // A click beside the buttons leaves the focus where it is, as in a window.
    form.addEventListener('mousedown', function(event) {
      if (!event.target.vclButton)
        event.preventDefault();
    });
    return MorvelinPage.add(form);
  },

  morvelin_form_layout__deps: ['$MorvelinPage'],
  morvelin_form_layout: function(handle, ratio, width, height, fontPx) {
    const form = MorvelinPage.elements[handle];
    const set = MorvelinPage.set;
    form.vclRatio = ratio;
    set(form.style, 'width', (width / ratio) + 'px');
    set(form.style, 'height', (height / ratio) + 'px');
    set(form.style, 'fontSize', fontPx + 'px');
    // One backing pixel to one device pixel: the canvas's CSS size is its backing size
    // over the ratio. (Setting a backing size clears the canvas, even to the same size.)
    const canvas = form.vclCanvas;
    if (canvas.width !== width)
      canvas.width = width;
    if (canvas.height !== height)
      canvas.height = height;
    set(canvas.style, 'width', (width / ratio) + 'px');
    set(canvas.style, 'height', (height / ratio) + 'px');
    if (!form.vclExtentSet) {
      set(form.vclHolder.style, 'width', form.style.width);
      set(form.vclHolder.style, 'height', form.style.height);
    }
  },

  morvelin_form_show__deps: ['$MorvelinPage'],
  morvelin_form_show: function(handle, native) {
    const form = MorvelinPage.elements[handle];
    // The page's own window shows already: it is taken over in a task after main's, so
    // that neither holds the page up as long.
    if (!form.vclTakenOver && MorvelinPage.keeping()) {
      form.vclTakenOver = true;
      MorvelinPage.later(function() { _morvelin_form_show(handle, native); });
      return;
    }
    MorvelinPage.set(form.style, 'visibility', '');
    form.removeAttribute('aria-busy');
    form.vclShown = true;
    // The first in tab order has the focus, unless the page's window gave it to another
    // button already.
    const focused = document.activeElement;
    if (form.vclFirst && !(focused && focused.vclButton && form.contains(focused))) {
      form.vclFirst.focus({preventScroll: true});
      form.vclFirst.classList.add('vcl-focus');
    }
    // Then, each in a task of its own after main's, so that none holds the page up as
    // long: the decoder's first run (FormHost::WarmUp), and the presses the page kept.
    // The page keeps any press that comes meanwhile, after the others.
    if (form.vclWarmedUp)
      return;
    form.vclWarmedUp = true;
    MorvelinPage.later(function() {
      if (MorvelinPage.elements[handle])
        _morvelin_web_warm_up(native);
      MorvelinPage.later(MorvelinPage.handOn);
    });
  },

  // A task of the program's own (NativeForm::Later), while its window lives.
  morvelin_form_later__deps: ['$MorvelinPage'],
  morvelin_form_later: function(handle, native) {
    MorvelinPage.later(function() {
      if (MorvelinPage.elements[handle])
        _morvelin_web_later(native);
    });
  },

  morvelin_form_set_extent__deps: ['$MorvelinPage'],
  morvelin_form_set_extent: function(handle, width, height) {
    const form = MorvelinPage.elements[handle];
    form.vclExtentSet = true;
    MorvelinPage.set(form.vclHolder.style, 'width', (width / form.vclRatio) + 'px');
    MorvelinPage.set(form.vclHolder.style, 'height', (height / form.vclRatio) + 'px');
  },

  morvelin_button_create__deps: ['$MorvelinPage', '$MorvelinTimers', '$MorvelinText'],
  morvelin_button_create: function(handle, pressed, name, caption, tabStop) {
    const form = MorvelinPage.elements[handle];
    const id = MorvelinText.read(name);
    const text = MorvelinText.read(caption);
    let button = document.getElementById(id);
    if (!button) {
      button = document.createElement('button');
      button.type = 'button';
      button.id = id;
      button.className = 'vcl-button';
      form.appendChild(button);
    }
    if (button.textContent !== text)
      button.textContent = text;
    if (!tabStop)
      button.tabIndex = -1;
    button.vclButton = pressed;
    // A click, a tap, or Space (which the browser turns into a click as it is let go).
    // Every period elapsed is counted first, however long the page was held back.
    button.addEventListener('click', function() {
      if (MorvelinPage.keeping())
        return;
      MorvelinPage.checkRatio();
      MorvelinTimers.catchUp();
      _morvelin_web_press(pressed);
    });
    return MorvelinPage.add(button);
  },

  morvelin_label_create__deps: ['$MorvelinPage', '$MorvelinText'],
  morvelin_label_create: function(handle, name, caption, color) {
    const form = MorvelinPage.elements[handle];
    const id = MorvelinText.read(name);
    const text = MorvelinText.read(caption);
    let label = document.getElementById(id);
    if (!label) {
      label = document.createElement('div');
      label.id = id;
      label.className = 'vcl-label';
      form.appendChild(label);
    }
    if (label.textContent !== text)
      label.textContent = text;
    MorvelinPage.set(label.style, 'color', MorvelinText.read(color));
    return MorvelinPage.add(label);
  },

  morvelin_element_place__deps: ['$MorvelinPage'],
  morvelin_element_place: function(handle, ratio, left, top, width, height, padding) {
    const style = MorvelinPage.elements[handle].style;
    const set = MorvelinPage.set;
    set(style, 'left', (left / ratio) + 'px');
    set(style, 'top', (top / ratio) + 'px');
    if (width >= 0) {
      set(style, 'width', (width / ratio) + 'px');
      set(style, 'height', (height / ratio) + 'px');
    }
    set(style, 'padding', (padding / ratio) + 'px');
  },

  morvelin_element_set_visible__deps: ['$MorvelinPage'],
  morvelin_element_set_visible: function(handle, visible) {
    const element = MorvelinPage.elements[handle];
    if (element.hidden !== !visible)
      element.hidden = !visible;
  },

  morvelin_element_bounds__deps: ['$MorvelinPage'],
  morvelin_element_bounds: function(handle, ratio, box) {
    const element = MorvelinPage.elements[handle];
    // A hidden element has no box: shown for the measure, in the same task, unpainted.
    const hidden = element.hidden;
    element.hidden = false;
    const form = element.parentElement.getBoundingClientRect();
    const r = element.getBoundingClientRect();
    element.hidden = hidden;
    // Inwards: a device pixel that the element covers only in part is the canvas's.
    const e = 1 / 1024;
    HEAP32[box >> 2] = Math.ceil((r.left - form.left) * ratio - e);
    HEAP32[(box >> 2) + 1] = Math.ceil((r.top - form.top) * ratio - e);
    HEAP32[(box >> 2) + 2] = Math.floor((r.right - form.left) * ratio + e);
    HEAP32[(box >> 2) + 3] = Math.floor((r.bottom - form.top) * ratio + e);
  },

  morvelin_element_remove__deps: ['$MorvelinPage'],
  morvelin_element_remove: function(handle) {
    const element = MorvelinPage.elements[handle];
    if (element) {
      (element.vclHolder || element).remove();
      MorvelinPage.elements[handle] = null;
    }
  },

  // Tab follows the design's order: the buttons take, among themselves, that order in the
  // page, in the places they were created in, so that labels stay where creation put them
  // (a screen reader reads the page in that order).
  morvelin_focus_order__deps: ['$MorvelinPage'],
  morvelin_focus_order: function(handle, elements, count) {
    const form = MorvelinPage.elements[handle];
    const order = [];
    for (let i = 0; i < count; ++i)
      order.push(MorvelinPage.elements[HEAP32[(elements >> 2) + i]]);
    const inPage = Array.prototype.filter.call(form.children, function(e) {
      return order.indexOf(e) >= 0;
    });
    const places = inPage.every(function(e, i) { return e === order[i]; }) ? [] : inPage.map(function(e) {
      const place = document.createComment('');
      e.replaceWith(place);
      return place;
    });
    places.forEach(function(place, i) { place.replaceWith(order[i]); });
    form.vclFirst = order.length ? order[0] : null;
    if (form.vclFirst && form.vclShown) {
      form.vclFirst.focus({preventScroll: true});
      form.vclFirst.classList.add('vcl-focus');
    }
  },

  morvelin_device_pixel_ratio: function() {
    return window.devicePixelRatio || 1;
  },

  // The browser's zoom or another screen changes the ratio; watched while the window is,
  // by a media query and by the resizes that come with it, and, as not every browser tells
  // either (Chromium tells neither when only the screen's scale is set anew, as its
  // emulation of a screen does), once a second and before each press, so that a press never
  // acts on a window laid out for the ratio before. The window ignores a ratio it is
  // already at.
  morvelin_watch_ratio__deps: ['$MorvelinPage'],
  morvelin_watch_ratio: function(handle, form) {
    const check = function() {
      if (MorvelinPage.elements[handle])
        _morvelin_web_rescale(form);
    };
    MorvelinPage.checkRatio = check;
    setInterval(check, 1000);
    const watch = function() {
      const query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', function() {
        check();
        watch();
      }, {once: true});
    };
    watch();
    window.addEventListener('resize', check);
  },
});
