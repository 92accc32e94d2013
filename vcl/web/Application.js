// The page's side of the application (Application.cpp): the module's name, error boxes,
// and what is posted to run once the current event is over.
mergeInto(LibraryManager.library, {
  // The path of the module's URL, as the page loaded it: as emscripten's loader names it,
  // else as the page's resource timing lists it.
  morvelin_module_path__deps: ['$MorvelinText'],
  morvelin_module_path: function(path, size) {
    let url = '';
    try {
      url = wasmBinaryFile;
    } catch (e) {
    }
    if (typeof url !== 'string' || !url) {
      const entry = performance.getEntriesByType('resource').find(function(e) {
        return new URL(e.name).pathname.endsWith('.wasm');
      });
      url = entry ? entry.name : '';
    }
    let file = '';
    try {
      if (url)
        file = decodeURIComponent(new URL(url, location.href).pathname);
    } catch (e) {
    }
    MorvelinText.write(file, path, size);
  },

  // A modal dialog: the error icon, the title, the text and "OK". It returns at once: the
  // program goes on meanwhile. A box asked for while one shows waits for it to close.
  $MorvelinErrors: {
    waiting: [],
    open: function() {
      const dialog = MorvelinErrors.dialog();
      if (dialog.open || !MorvelinErrors.waiting.length)
        return;
      const error = MorvelinErrors.waiting.shift();
      dialog.querySelector('h2').textContent = error.title;
      dialog.querySelector('p').textContent = error.text;
      MorvelinErrors.focused = document.activeElement;
      dialog.showModal();
      dialog.querySelector('button').focus();
    },
    dialog: function() {
      let dialog = document.getElementById('ErrorDialog');
      if (dialog)
        return dialog;
      const svg = 'http://www.w3.org/2000/svg';
      dialog = document.createElement('dialog');
      dialog.id = 'ErrorDialog';
      dialog.setAttribute('role', 'alertdialog');
      dialog.setAttribute('aria-labelledby', 'ErrorTitle');
      dialog.setAttribute('aria-describedby', 'ErrorText');
      dialog.style.cssText = 'padding: 0; border: 1px solid #767676; background: ButtonFace;' +
                             ' color: CanvasText; font: 13px sans-serif; min-width: 16em;';
      const title = document.createElement('h2');
      title.id = 'ErrorTitle';
      title.style.cssText = 'margin: 0; padding: 4px 8px; font-size: 1em; font-weight: normal;' +
                            ' background: #000080; color: #ffffff;';
      const body = document.createElement('div');
      body.style.cssText = 'display: flex; align-items: center; gap: 12px; padding: 16px;';
      // The error icon: a red disc with a white cross.
      const icon = document.createElementNS(svg, 'svg');
      icon.setAttribute('viewBox', '0 0 32 32');
      icon.setAttribute('width', '32');
      icon.setAttribute('height', '32');
      icon.setAttribute('aria-hidden', 'true');
      const disc = document.createElementNS(svg, 'circle');
      disc.setAttribute('cx', '16');
      disc.setAttribute('cy', '16');
      disc.setAttribute('r', '15');
      disc.setAttribute('fill', '#d00000');
      const cross = document.createElementNS(svg, 'path');
      cross.setAttribute('d', 'M10 10 L22 22 M22 10 L10 22');
      cross.setAttribute('stroke', '#ffffff');
      cross.setAttribute('stroke-width', '4');
      icon.append(disc, cross);
      const text = document.createElement('p');
      text.id = 'ErrorText';
      text.style.margin = '0';
      body.append(icon, text);
      const form = document.createElement('form');
      form.method = 'dialog';
      form.style.cssText = 'text-align: center; padding: 0 16px 12px;';
      const ok = document.createElement('button');
      ok.textContent = 'OK';
      ok.style.cssText = 'min-width: 75px; min-height: 24px; font: inherit;';
      form.appendChild(ok);
      dialog.append(title, body, form);
      dialog.addEventListener('close', function() {
        const focused = MorvelinErrors.focused;
        MorvelinErrors.focused = null;
        if (focused && focused.isConnected)
          focused.focus({preventScroll: true});
        MorvelinErrors.open();
      });
      document.body.appendChild(dialog);
      return dialog;
    },
  },

  morvelin_show_error__deps: ['$MorvelinErrors', '$MorvelinText'],
  morvelin_show_error: function(title, text) {
    MorvelinErrors.waiting.push({title: MorvelinText.read(title),
                                 text: MorvelinText.read(text)});
    MorvelinErrors.open();
  },

  morvelin_post_wake: function() {
    queueMicrotask(function() { _morvelin_web_run_posted(); });
  },
});
