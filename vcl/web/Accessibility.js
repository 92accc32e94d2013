// The page's side of what screen readers are told (Accessibility.cpp).
mergeInto(LibraryManager.library, {
  // A polite live region, there from the time the window shows (or the page's own), so
  // that screen readers watch it before anything is said.
  $MorvelinAnnouncer: {
    region: function() {
      let region = document.getElementById('Announcer');
      if (!region) {
        region = document.createElement('div');
        region.id = 'Announcer';
        region.setAttribute('role', 'status');
        region.setAttribute('aria-live', 'polite');
        region.className = 'vcl-announcer'; // seen by screen readers only (Form.css)
        document.body.appendChild(region);
      }
      return region;
    },
    // Lines said and not yet put in, and the timer that puts them in where no frame comes.
    waiting: [],
    timer: 0,
    // The waiting lines into the region (morvelin_announce), in their order.
    put: function() {
      clearTimeout(MorvelinAnnouncer.timer);
      const lines = MorvelinAnnouncer.waiting.splice(0);
      if (!lines.length)
        return;
      const region = MorvelinAnnouncer.region();
      lines.forEach(function(text) {
        const said = document.createElement('div');
        said.setAttribute('aria-live', 'polite');
        said.textContent = text;
        region.appendChild(said);
        while (region.childElementCount > 1)
          region.firstElementChild.remove();
      });
    },
  },

  // The canvas is an image named after the picture on top, and out of screen readers'
  // way while none shows.
  morvelin_pictures_named__deps: ['$MorvelinPage', '$MorvelinAnnouncer', '$MorvelinText'],
  morvelin_pictures_named: function(handle, name) {
    MorvelinAnnouncer.region();
    const canvas = MorvelinPage.elements[handle].vclCanvas;
    const text = MorvelinText.read(name);
    if (text) {
      canvas.setAttribute('aria-label', text);
      canvas.removeAttribute('aria-hidden');
    } else {
      canvas.removeAttribute('aria-label');
      canvas.setAttribute('aria-hidden', 'true');
    }
  },

  // Each line said goes into the live region as an element of its own, in place of the one
  // before: a screen reader reading the page then meets only what is true now, never a
  // card gone or code lines hidden since.
  // The line is a polite live region of its own. A press changes the page's text in several
  // places within a moment (the region takes the line as an embedded object, the picture
  // and labels show), and Orca 48 (Debian 13's) presents only the first text insertion a
  // browser sends within a tenth of a second, unless it comes from an element with a live
  // setting of its own. The region's embedded object tells it nothing: Orca took the
  // region, empty when it read the page, for no text.
  // Lines are put in once the frame that shows their change is made, in a task of their
  // own, so that laying the new line out (the first one's text is shaped then) does not
  // lengthen that frame; where no frame comes (a page in the background), a moment later.
  morvelin_announce__deps: ['$MorvelinAnnouncer', '$MorvelinText'],
  morvelin_announce: function(handle, line) {
    const announcer = MorvelinAnnouncer;
    if (announcer.waiting.push(MorvelinText.read(line)) > 1)
      return;
    requestAnimationFrame(function() { setTimeout(announcer.put, 0); });
    announcer.timer = setTimeout(announcer.put, 250);
  },
});
