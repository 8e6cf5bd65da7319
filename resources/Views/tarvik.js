// Shared by the program's pages: connects to the host's objects, applies the desktop's colours
// and font, draws the page again after every command, and hands Enter and Escape to the host.
//
// A page registers its drawing with tarvik.onRender(function (objects) {...}); objects holds
// the context objects by name (Application, Communicator, GpsCommunicator, Collection, Window,
// as far as the page is given them). Controls with data-command run that command text;
// controls with data-native raise that native identifier with their rectangle.
(function () {
  'use strict';

  var renderers = [];
  var objects = null;

  var tarvik = {
    objects: function () { return objects; },
    onRender: function (fn) {
      renderers.push(fn);
      if (objects) fn(objects);
    },
    render: function () {
      if (!objects) return;
      renderers.forEach(function (fn) { fn(objects); });
      tarvik.reportHeight();
    },
    // Runs a command text through the Application's commander; done receives
    // {ok, value, status, message}.
    run: function (text, done) {
      if (!objects || !objects.Application) return;
      objects.Application.Commander.Execute(text, function (answer) {
        tarvik.lastAnswer = answer;
        if (done) done(answer);
      });
    },
    native: function (id, element) {
      if (!objects || !objects.Window) return;
      var r = element.getBoundingClientRect();
      objects.Window.NativeCommand(id, Math.round(r.left), Math.round(r.top),
                                   Math.round(r.width), Math.round(r.height));
    },
    reportHeight: function () {
      if (!objects || !objects.Window || !document.body || !document.body.dataset.fitHeight) return;
      var bar = document.getElementById(document.body.dataset.fitHeight);
      if (bar) objects.Window.SetContentHeight(Math.ceil(bar.getBoundingClientRect().height));
    },
    // Text for an element, never markup.
    setText: function (id, text) {
      var el = document.getElementById(id);
      if (el) el.textContent = text === undefined || text === null ? '' : String(text);
    },
    lastAnswer: null
  };
  window.tarvik = tarvik;

  function applyLook(host) {
    if (!host) return;
    var style = document.documentElement.style;
    var palette = host.Palette || {};
    Object.keys(palette).forEach(function (role) {
      style.setProperty('--' + role, palette[role]);
    });
    if (host.FontFamily) style.setProperty('--font-family', '"' + host.FontFamily + '", system-ui, sans-serif');
    if (host.FontPointSize) style.setProperty('--font-size', host.FontPointSize + 'pt');
  }

  document.addEventListener('click', function (event) {
    var el = event.target.closest('[data-command], [data-native]');
    if (!el || el.disabled) return;
    event.preventDefault();
    if (el.dataset.native) tarvik.native(parseInt(el.dataset.native, 10), el);
    else tarvik.run(el.dataset.command);
  });

  // Enter on a focused control activates it (the browser does that); Enter with nothing
  // focused, and Escape always, belong to the host.
  document.addEventListener('keydown', function (event) {
    if (!objects || !objects.Window || event.altKey || event.ctrlKey || event.metaKey) return;
    var focused = document.activeElement;
    var nothingFocused = !focused || focused === document.body || focused === document.documentElement;
    if (event.key === 'Escape') {
      event.preventDefault();
      objects.Window.Escape();
    } else if (event.key === 'Enter' && nothingFocused) {
      event.preventDefault();
      objects.Window.Enter();
    }
  }, true);

  window.addEventListener('resize', function () { tarvik.reportHeight(); });

  function start() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      objects = channel.objects;
      applyLook(objects.Window);
      if (objects.Window && objects.Window.lookChanged) {
        objects.Window.lookChanged.connect(function () { applyLook(objects.Window); tarvik.reportHeight(); });
      }
      // The objects change together after a command; draw once all their values are in.
      var pending = false;
      var later = function () {
        if (pending) return;
        pending = true;
        setTimeout(function () { pending = false; tarvik.render(); }, 0);
      };
      ['Application', 'Communicator', 'GpsCommunicator'].forEach(function (name) {
        if (objects[name] && objects[name].changed) objects[name].changed.connect(later);
      });
      tarvik.render();
      document.documentElement.dataset.ready = '1';
    });
  }

  if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined') {
    document.addEventListener('DOMContentLoaded', function () {
      document.documentElement.dataset.ready = 'no-host';
    });
  } else {
    start();
  }
})();
