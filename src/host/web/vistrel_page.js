// The page's side of the player: Vistrel.play(canvas, {files, play}) fetches a show's files into
// the emulated DOS folder and runs the program on them, drawing on the canvas. The program's
// host calls back here (Module.vistrelHost) to draw, to log, to sleep and to take input.
var Vistrel = (function () {
  'use strict';

  // Event kinds and modifier bits, as the program's page screen reads them.
  var KEY = 1, MOUSE_LEFT = 2, MOUSE_RIGHT = 3, BREAK = 4;
  var SHIFT = 1 << 8, CTRL = 1 << 9, ALT = 1 << 10;
  // Keys the page would act on itself (scrolling, going back) that belong to the show.
  var KEPT_KEYS = ['Enter', 'Escape', 'Backspace', 'Tab', ' ', 'ArrowLeft', 'ArrowRight',
                   'ArrowUp', 'ArrowDown', 'F11', 'Pause', 'Cancel', '+', '-', '0'];
  var SHOW_FOLDER = '/show';

  var current = null; // the run that has the keyboard; an older one is left asleep

  // Handing the page its turn without waiting: a message to itself comes back at once, without
  // the 4 ms browsers hold chained timers to.
  var channel = new MessageChannel();
  var woken = [];
  channel.port1.onmessage = function () {
    var wake = woken.shift();
    if (wake) wake();
  };
  function yieldNow() {
    return new Promise(function (resolve) {
      woken.push(resolve);
      channel.port2.postMessage(0);
    });
  }

  function makeHost(canvas, options) {
    var context = canvas.getContext('2d', {alpha: false});
    var box = canvas.parentElement;
    var image = null;
    var area = {w: 4, h: 3, x: 0, y: 0, pw: 4, ph: 3};
    var events = [];
    var seen = {};
    var lastScan = 0;
    var host = {
      module: null,
      stopped: false,

      open: function (width, height, areaW, areaH, x, y, w, h) {
        canvas.width = width;
        canvas.height = height;
        image = context.createImageData(width, height);
        area = {w: areaW, h: areaH, x: x, y: y, pw: w, ph: h};
        context.fillStyle = '#000';
        context.fillRect(0, 0, width, height);
        host.layout();
      },
      close: function () {
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
      },
      show: function (rgba, width, height) {
        if (!image || image.width !== width || image.height !== height) {
          image = context.createImageData(width, height);
        }
        image.data.set(rgba);
        context.putImageData(image, 0, 0);
      },
      title: function (item) {
        if (options.title !== false) document.title = 'Vistrel - ' + item;
      },
      log: function (line) {
        if (options.log) options.log.textContent += line + '\n';
      },
      print: function (text) {
        if (options.panel) {
          options.panel.textContent += text;
          options.panel.scrollTop = options.panel.scrollHeight;
        }
      },
      sleep: function (ms) {
        // A run replaced by a newer one stays asleep for good.
        if (host.stopped) return new Promise(function () {});
        offerSnapshots();
        // Only a wait of nothing at all (the program handing the page its turn) comes back at
        // once; a short idle between polls takes a timer's turn, so that a waiting program
        // does not keep a core busy with messages to itself.
        if (ms <= 0) return yieldNow();
        if (ms < 1) ms = 1;
        return new Promise(function (resolve) {
          setTimeout(resolve, ms);
        });
      },
      nextEvent: function (keyPtr, keySize, codePtr, codeSize) {
        var e = events.shift();
        if (!e) return 0;
        if (e.kind === KEY) {
          host.module.stringToUTF8(e.key, keyPtr, keySize);
          host.module.stringToUTF8(e.code, codePtr, codeSize);
        }
        return e.kind | e.mods;
      },
      toggleFullScreen: function () {
        if (document.fullscreenElement) {
          document.exitFullscreen();
        } else if (box && box.requestFullscreen) {
          box.requestFullscreen();
        }
      },
      // The picture keeps 4:3 (as a CRT showed every mode) at any size: the canvas is scaled to
      // the largest area that fits its box, with nearest-pixel scaling, and the box's black
      // background shows as bars.
      layout: function () {
        if (!box) return;
        var bw = box.clientWidth, bh = box.clientHeight;
        if (bh === 0) bh = Math.round(bw * 3 / 4);
        var scale = Math.min(bw / area.w, bh / area.h);
        canvas.style.width = Math.floor(area.pw * scale) + 'px';
        canvas.style.height = Math.floor(area.ph * scale) + 'px';
      },
      key: function (e) {
        if (e.repeat && e.key === 'F11') return false;
        var mods = (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0);
        events.push({kind: KEY, key: e.key, code: e.code, mods: mods});
        return KEPT_KEYS.indexOf(e.key) >= 0 || e.ctrlKey;
      },
      mouse: function (button) {
        if (button === 0) events.push({kind: MOUSE_LEFT, mods: 0});
        if (button === 2) events.push({kind: MOUSE_RIGHT, mods: 0});
      },
      interrupt: function () {
        events.push({kind: BREAK, mods: 0});
      },
    };

    // Snapshots (G, P, T) land in the show's folder: each new file, once closed, is offered
    // as a download.
    function offerSnapshots() {
      var now = performance.now();
      if (!host.module || now - lastScan < 500) return;
      lastScan = now;
      var FS = host.module.FS;
      FS.readdir(SHOW_FOLDER).forEach(function (name) {
        if (name === '.' || name === '..' || seen[name]) return;
        var path = SHOW_FOLDER + '/' + name;
        var open = FS.streams.some(function (s) {
          return s && s.path === path;
        });
        if (open) return;
        seen[name] = true;
        if (options.downloads === false) return;
        var blob = new Blob([FS.readFile(path)], {type: 'application/octet-stream'});
        var link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
      });
    }
    host.markShowFiles = function () {
      host.module.FS.readdir(SHOW_FOLDER).forEach(function (name) {
        seen[name] = true;
      });
    };
    return host;
  }

  // The page's own keys and mouse buttons go to the run that has the keyboard.
  var listening = false;
  function listen() {
    if (listening) return;
    listening = true;
    window.addEventListener('keydown', function (e) {
      if (!current) return;
      if (current.key(e)) e.preventDefault();
    });
    window.addEventListener('resize', function () {
      if (current) current.layout();
    });
    document.addEventListener('fullscreenchange', function () {
      if (current) current.layout();
    });
  }

  // Host options as the command line takes them, from the options of play().
  function hostArguments(options) {
    var args = [];
    if (options.virtualClock) args.push('--virtual-clock');
    if (options.keys) args.push('--keys=' + options.keys);
    if (options.ems !== undefined && options.ems !== '') args.push('--ems=' + options.ems);
    if (options.xms !== undefined && options.xms !== '') args.push('--xms=' + options.xms);
    if (options.vesa) args.push('--vesa=' + options.vesa);
    if (options.log) args.push('--frames=page');
    return args;
  }

  // A file of the show: a name fetched from the page's folder (or options.base), a File
  // (dropped or chosen), or {name, data}. A file that cannot be fetched is left out, so the
  // program finds it missing, as DOS would.
  function fetchFile(FS, file, base) {
    var write = function (name, bytes) {
      FS.writeFile(SHOW_FOLDER + '/' + name.replace(/^.*[\/\\]/, ''), bytes);
    };
    if (typeof file === 'string') {
      return fetch(new URL(file, base || document.baseURI))
          .then(function (response) {
            if (!response.ok) throw new Error(response.status);
            return response.arrayBuffer();
          })
          .then(function (data) {
            write(file, new Uint8Array(data));
          })
          .catch(function () {});
    }
    if (file.data) {
      write(file.name, new Uint8Array(file.data));
      return Promise.resolve();
    }
    return file.arrayBuffer().then(function (data) {
      write(file.name, new Uint8Array(data));
    });
  }

  // Runs the program on a show; resolves with its exit status.
  function play(canvas, options) {
    options = options || {};
    listen();
    if (current) current.stopped = true;
    var host = makeHost(canvas, options);
    current = host;
    if (canvas.parentElement) {
      canvas.parentElement.addEventListener('mousedown', function (e) {
        if (current === host) host.mouse(e.button);
      });
      canvas.parentElement.addEventListener('contextmenu', function (e) {
        e.preventDefault();
      });
    }
    var finished = false;
    var finish = function (status) {
      if (finished) return status;
      finished = true;
      flush();
      host.log('exit ' + status);
      if (options.onExit) options.onExit(status);
      return status;
    };
    // The program's console is the panel, byte for byte, one line at a time. Neither it nor
    // the keyboard is a terminal: keys come from the page, and the standard input is empty.
    var pending = [];
    var flush = function () {
      if (pending.length) host.print(String.fromCharCode.apply(null, pending));
      pending = [];
    };
    var write = function (c) {
      if (c === null) return flush();
      pending.push(c);
      if (c === 10) flush();
    };
    return VistrelModule({
      vistrelHost: host,
      stdin: function () {
        return null;
      },
      stdout: write,
      stderr: write,
      // The program's quick way out (a break) ends here as well as by returning.
      quit: function (status, toThrow) {
        finish(status);
        throw toThrow;
      },
    }).then(function (module) {
      host.module = module;
      module.FS.mkdir(SHOW_FOLDER);
      module.FS.chdir(SHOW_FOLDER);
      return Promise.all((options.files || []).map(function (file) {
        return fetchFile(module.FS, file, options.base);
      })).then(function () {
        host.markShowFiles();
        var words = String(options.play || '').trim().split(/\s+/).filter(Boolean);
        var args = ['vistrel'].concat(hostArguments(options), words);
        var argv = module._malloc(4 * (args.length + 1));
        args.forEach(function (arg, i) {
          var size = module.lengthBytesUTF8(arg) + 1;
          var text = module._malloc(size);
          module.stringToUTF8(arg, text, size);
          module.HEAPU32[(argv >> 2) + i] = text;
        });
        module.HEAPU32[(argv >> 2) + args.length] = 0;
        return Promise.resolve()
            .then(function () {
              return module.ccall('main', 'number', ['number', 'number'], [args.length, argv],
                                  {async: true});
            })
            .then(finish, function (e) {
              if (e && e.name === 'ExitStatus') return finish(e.status);
              host.print('vistrel: internal error: ' + e + '\n');
              return finish(70);
            });
      });
    });
  }

  // play() options from a page address: play=, files=, virtual-clock, keys=, ems=, xms=,
  // vesa=, log=1.
  function optionsFromAddress(search) {
    var params = new URLSearchParams(search);
    var files = (params.get('files') || '').split(',').filter(Boolean);
    var clock = params.get('virtual-clock');
    return {
      play: params.get('play') || '',
      files: files,
      virtualClock: clock !== null && clock !== '0',
      keys: params.get('keys') || '',
      ems: params.has('ems') ? params.get('ems') : undefined,
      xms: params.has('xms') ? params.get('xms') : undefined,
      vesa: params.get('vesa') || '',
      log: params.get('log') === '1',
    };
  }

  return {play: play, optionsFromAddress: optionsFromAddress};
})();
