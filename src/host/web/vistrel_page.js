// The page's side of the player. Vistrel.mount(element, options) makes a player inside an
// element; Vistrel.play(canvas, options) runs one show on a canvas of the site's own. A run
// fetches the show's files into the emulated DOS folder and runs the program on them, drawing on
// the canvas. The program's host calls back here (Module.vistrelHost) to draw, to log, to sleep
// and to take input.
var Vistrel = (function () {
  'use strict';

  // Event kinds and modifier bits, as the program's page screen reads them.
  var KEY = 1, MOUSE_LEFT = 2, MOUSE_RIGHT = 3, BREAK = 4;
  var SHIFT = 1 << 8, CTRL = 1 << 9, ALT = 1 << 10;
  var SHOW_FOLDER = '/show';
  var O_ACCMODE = 3;  // the open flags' access bits: 0 is read only
  // How long a stopped run may take to end by itself (it was sent a break) before it is left.
  var STOP_GRACE_MS = 1000;
  // Touch: a press this long is a long press; a finger that moves this far is no tap; one that
  // goes this far to the right is a swipe.
  var LONG_PRESS_MS = 600, TAP_SLOP_PX = 12, SWIPE_PX = 60;
  // The script the page writes to play a list of files.
  var GENERATED_SCRIPT = '~PLAY.TXT';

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

  // Keys that are the browser's (moving the focus, its menus and tools, reloading, full
  // screen): the player neither takes them from the browser nor sees them, apart from Ctrl with
  // a letter, which the show also gets (Ctrl+C ends it, as on DOS) while the browser keeps it.
  function browserKey(e) {
    if (e.metaKey) return true;
    if (e.key === 'Tab' || e.key === 'F5' || e.key === 'F11' || e.key === 'F12') return true;
    if (e.altKey && e.key !== 'Enter') return true;
    return e.ctrlKey;
  }
  function showGetsKey(e) {
    if (!browserKey(e)) return true;
    return e.ctrlKey && !e.metaKey && !e.altKey && /^[a-zA-Z]$/.test(e.key);
  }

  // A name of a show's file as a site or an address gives it: a plain relative name under the
  // page's folder, sub-folders allowed. No scheme, drive or host (`:`, a leading or a double
  // `/`), no step up (`..`), no escapes (`%`: `%2e%2e` is `..` to an address), no backslash
  // (an address reads it as `/`), no query or fragment. Gives its folder names and name, or null.
  function plainName(name) {
    if (typeof name !== 'string' || !name || /[\\:%?#\u0000-\u001f]/.test(name)) return null;
    var parts = name.split('/');
    if (parts.some(function (p) { return p === '' || p === '.' || p === '..'; })) return null;
    return parts;
  }
  // The file named on the play line, as DOS reads it (either slash): the same rules, except
  // that it is the emulated folder's and wildcards and backslashes are DOS's own.
  function plainPlayName(word) {
    if (/[:%\u0000-\u001f]/.test(word) || /^[\\\/]/.test(word)) return false;
    return word.split(/[\\\/]/).every(function (p) { return p !== '' && p !== '..'; });
  }
  // The play line's words, or null when a file it names (the item, or an export) is not plain.
  function playWords(line) {
    var words = String(line || '').trim().split(/\s+/).filter(Boolean);
    var i = 0;
    for (; i < words.length && words[i].indexOf('--') === 0; ++i) {
      var m = /^--export=(.*)$/.exec(words[i]);
      if (m && !plainPlayName(m[1])) return null;
    }
    if (i < words.length && !plainPlayName(words[i])) return null;
    return words;
  }

  // Where a site's names are fetched from: the folder of `base` (default the page's address).
  function folderOf(base) {
    return new URL('.', new URL(base || document.baseURI, document.baseURI));
  }
  function fetchName(parts, base) {
    var folder = folderOf(base);
    var url = new URL(parts.map(encodeURIComponent).join('/'), folder);
    if (url.origin !== folder.origin || url.href.indexOf(folder.href) !== 0) {
      return Promise.reject(new Error('outside the folder'));
    }
    return fetch(url.href, {credentials: 'same-origin', redirect: 'error'}).then(function (response) {
      if (!response.ok) throw new Error(response.status);
      return response.arrayBuffer();
    });
  }

  // A show's file, whatever it came from: its path in the show (sub-folders kept) and a way to
  // read it. `file` is a name to fetch, a File (its webkitRelativePath or `path` keeps its
  // folders) or {name, data} with an ArrayBuffer.
  function showFile(file, base) {
    if (typeof file === 'string') {
      var parts = plainName(file);
      return {path: file, plain: !!parts, read: function () {
        return parts ? fetchName(parts, base) : Promise.reject(new Error('not a plain name'));
      }};
    }
    if (file.data !== undefined && !(file instanceof Blob)) {
      return {path: file.name, plain: true, read: function () { return Promise.resolve(file.data); }};
    }
    var blob = file.file || file;
    var path = file.path || blob.webkitRelativePath || blob.name;
    return {path: path, plain: true, read: function () { return blob.arrayBuffer(); }};
  }

  // The short names DOS gives the entries of one folder (the program's own rules).
  function shortNamesOf(m, names) {
    var joined = names.join('\n');
    var size = m.lengthBytesUTF8(joined) + 1;
    var text = m._malloc(size);
    m.stringToUTF8(joined, text, size);
    var out = m._vistrel_short_names(text);
    m._free(text);
    var short = m.UTF8ToString(out).split('\n');
    m._free(out);
    return short;
  }

  // Writes the show's files, each {path, bytes}, into the emulated DOS folder under the names
  // DOS gives them (`my picture.gif` is MYPICT~1.GIF), sub-folders kept, its scripts naming
  // them so; gives the DOS path of each file by its own.
  function placeShowFiles(m, list) {
    var FS = m.FS;
    var children = {};
    list.forEach(function (f) {
      f.parts = f.path.split('/').filter(function (p) { return p && p !== '.' && p !== '..'; });
      f.parts.forEach(function (name, i) {
        var folder = f.parts.slice(0, i).join('/');
        (children[folder] = children[folder] || {})[name] = true;
      });
    });
    var shortOf = {};
    Object.keys(children).forEach(function (folder) {
      var names = Object.keys(children[folder]);
      shortNamesOf(m, names).forEach(function (short, i) {
        shortOf[(folder ? folder + '/' : '') + names[i]] = short;
      });
    });
    var dosPaths = {};
    list.forEach(function (f) {
      f.dos = f.parts.map(function (name, i) {
        return shortOf[f.parts.slice(0, i + 1).join('/')];
      });
      if (f.parts.length) dosPaths[f.parts.join('/')] = f.dos.join('\\');
    });
    // Its scripts name the files by the names DOS has for them.
    VistrelShowFiles.bringInScripts(list, dosPaths);
    list.forEach(function (f) {
      if (!f.parts.length) return;
      var at = SHOW_FOLDER;
      f.dos.forEach(function (name, i) {
        at += '/' + name;
        if (i + 1 < f.dos.length && !FS.analyzePath(at).exists) FS.mkdir(at);
      });
      FS.writeFile(at, f.bytes);
    });
    return dosPaths;
  }

  // The play line of a list of the show's files (by their own paths): the one, or a script of
  // them all in that order, written beside them.
  function playListLine(FS, list, dosPaths) {
    var dos = list.map(function (p) { return dosPaths[p] || p.replace(/\//g, '\\'); });
    if (dos.length === 1) return dos[0];
    FS.writeFile(SHOW_FOLDER + '/' + GENERATED_SCRIPT, dos.join('\r\n') + '\r\n');
    return GENERATED_SCRIPT;
  }

  // Host options as the command line takes them.
  function hostArguments(options) {
    var args = [];
    if (options.virtualClock || options.clock === 'virtual') args.push('--virtual-clock');
    if (options.keys) args.push('--keys=' + options.keys);
    if (options.ems !== undefined && options.ems !== '') args.push('--ems=' + options.ems);
    if (options.xms !== undefined && options.xms !== '') args.push('--xms=' + options.xms);
    if (options.vesa) args.push('--vesa=' + options.vesa);
    if (options.log || options.onLog) args.push('--frames=page');
    return args;
  }

  function offerDownload(name, bytes) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  // The run on each canvas: a new run on a canvas stops the one before.
  var runs = new WeakMap();

  // One run of the program on a canvas. Everything it holds (the module and its memory, its
  // listeners) is let go when it ends, so that a page that plays run after run stays as small
  // as after its first.
  function Run(canvas, options) {
    var run = this;
    // Desynchronized: the canvas goes to the screen without a pass through the page's own
    // compositor, which for a movie of 40 full pictures a second cost a tenth of the page's CPU.
    var context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    var box = canvas.parentElement;
    var image = null;
    var owed = null;
    // The canvas holds nothing of the pictures: the next one goes whole.
    var whole = true;
    var area = {w: 4, h: 3, x: 0, y: 0, pw: 4, ph: 3};
    var events = [];
    var listeners = [];
    var logLines = [];
    var showFiles = {};
    var module = null;
    var stopTimer = 0;
    run.stopping = false;
    run.ended = false;
    // What the run shows, for the site's status line: the item, its pictures so far (or its
    // seconds on the screen), whether S holds it, and at the end the exit status.
    var state = {item: '', movie: false, frame: 0, since: 0, stopped: false, ended: false,
                 status: null};
    var statusShown = 0;
    function report(now) {
      if (!options.onStatus) return;
      var t = performance.now();
      if (!now && t - statusShown < 250) return;
      statusShown = t;
      options.onStatus(Object.assign({seconds: Math.floor((t - state.since) / 1000)}, state));
    }
    // S stops a movie and holds it until a key that plays on, goes elsewhere or quits.
    function noteKey(key) {
      var lower = key.length === 1 ? key.toLowerCase() : key;
      if (lower === 's' && state.movie) state.stopped = true;
      else if (['Enter', ' ', 'ArrowRight', 'ArrowLeft', 'Backspace', 'Escape'].indexOf(key) >= 0) {
        state.stopped = false;
      } else return;
      report(true);
    }
    function press(key) {
      if (run.stopping || run.ended) return;
      var code = key.length === 1 ? 'Key' + key.toUpperCase() : key === ' ' ? 'Space' : key;
      events.push({kind: KEY, key: key, code: code, mods: 0});
      noteKey(key);
    }
    run.press = press;

    function listen(target, type, fn) {
      target.addEventListener(type, fn);
      listeners.push([target, type, fn]);
    }
    // The lines of one turn go in as a block of their own: the page then lays out only that
    // block, where text added to the log's own would lay out all of it again, each time.
    function appendLog(text) {
      var block = document.createElement('div');
      block.textContent = text;
      options.log.appendChild(block);
    }
    function flushLog() {
      if (!logLines.length) return;
      if (options.log) appendLog(logLines.join(''));
      logLines = [];
    }

    // Keys go to the show only while its canvas has the focus; a click or a tap gives it.
    if (!canvas.hasAttribute('tabindex')) canvas.tabIndex = 0;
    listen(canvas, 'keydown', function (e) {
      if (run.stopping) return;
      if (showGetsKey(e)) {
        var mods = (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0);
        events.push({kind: KEY, key: e.key, code: e.code, mods: mods});
        if (!mods) noteKey(e.key);
      }
      if (!browserKey(e)) e.preventDefault();
    });
    if (box) {
      // A click that gives the picture the focus does only that.
      listen(box, 'mousedown', function (e) {
        var focused = document.activeElement === canvas;
        canvas.focus();
        if (run.stopping || !focused) return;
        if (e.button === 0) events.push({kind: MOUSE_LEFT, mods: 0});
        if (e.button === 2) events.push({kind: MOUSE_RIGHT, mods: 0});
        if (e.button === 0 || e.button === 2) noteKey('Enter');
      });
      listen(box, 'contextmenu', function (e) { e.preventDefault(); });
      // Touch: a tap goes on as Enter does, a swipe to the right goes back, a long press
      // stops as S. The touch's own mouse events are not sent: a tap is not a left button.
      // A gesture is known once the finger leaves (a press may yet become a swipe), and it is
      // judged by the times the events carry, not by when the page gets to them: a tap on a
      // busy machine stays a tap however late its end is handled.
      var touch = null;
      listen(box, 'touchstart', function (e) {
        var t = e.changedTouches[0];
        touch = {x: t.clientX, y: t.clientY, at: e.timeStamp, moved: false};
      });
      listen(box, 'touchmove', function (e) {
        var t = e.changedTouches[0];
        if (touch && Math.hypot(t.clientX - touch.x, t.clientY - touch.y) > TAP_SLOP_PX) {
          touch.moved = true;
        }
      });
      // A finger held still that the browser takes for a long press of its own (its menu or a
      // selection) ends in a cancel, not an end: held long enough, it is the player's long press.
      listen(box, 'touchcancel', function (e) {
        if (touch && !touch.moved && e.timeStamp - touch.at >= LONG_PRESS_MS) press('s');
        touch = null;
      });
      listen(box, 'touchend', function (e) {
        if (!touch) return;
        e.preventDefault();
        canvas.focus();
        var t = e.changedTouches[0];
        var dx = t.clientX - touch.x, dy = t.clientY - touch.y;
        if (dx > SWIPE_PX && Math.abs(dy) < dx) {
          press('Backspace');
        } else if (!touch.moved && Math.hypot(dx, dy) <= TAP_SLOP_PX) {
          press(e.timeStamp - touch.at >= LONG_PRESS_MS ? 's' : 'Enter');
        }
        touch = null;
      });
    }
    // A canvas whose context the browser dropped (short of memory) comes back blank.
    listen(canvas, 'contextrestored', function () { whole = true; });
    listen(window, 'resize', function () { host.layout(); });
    listen(document, 'fullscreenchange', function () { host.layout(); });

    // What the program's host calls.
    var host = {
      open: function (width, height, areaW, areaH, x, y, w, h) {
        if (run.stopping) return;
        canvas.width = width;
        canvas.height = height;
        owed = null;
        whole = true;
        area = {w: areaW, h: areaH, x: x, y: y, pw: w, ph: h};
        context.fillStyle = '#000';
        context.fillRect(0, 0, width, height);
        host.layout();
      },
      close: function () {
        owed = null;
        whole = true;
        if (run.stopping) return;
        context.fillStyle = '#000';
        context.fillRect(0, 0, canvas.width, canvas.height);
      },
      // The picture at `at` in the module's memory is the one to show; it is drawn when the
      // page next gets its turn (present), with the log lines of the same moment. Its rows
      // `first` to `first + count - 1` changed since the picture before it: those of every
      // picture since the last drawn are what the canvas is given, or all of it after the
      // canvas was cleared.
      show: function (at, width, height, first, count) {
        if (run.stopping) return;
        state.frame++;
        report(false);
        var top = first, end = first + count;
        if (owed && owed.end > owed.top) {
          top = count ? Math.min(top, owed.top) : owed.top;
          end = count ? Math.max(end, owed.end) : owed.end;
        }
        owed = {at: at, width: width, height: height, top: top, end: end};
      },
      present: function () {
        if (!owed || run.stopping || !module) return;
        var buffer = module.HEAPU8.buffer;
        // The canvas reads the module's memory as it is: a view of it, made again only when
        // the picture moves or the memory grows (which gives it a new buffer).
        if (!image || image.data.buffer !== buffer || image.data.byteOffset !== owed.at ||
            image.width !== owed.width || image.height !== owed.height) {
          image = new ImageData(new Uint8ClampedArray(buffer, owed.at, owed.width * owed.height * 4),
                                owed.width, owed.height);
        }
        if (whole) owed.top = 0, owed.end = owed.height;
        if (owed.end > owed.top) {
          context.putImageData(image, 0, 0, 0, owed.top, owed.width, owed.end - owed.top);
        }
        whole = false;
        owed = null;
      },
      title: function (item) {
        if (run.stopping) return;
        state.item = item;
        state.movie = /\.(fli|flc|vsl)$/i.test(item);
        state.frame = 1;
        state.since = performance.now();
        state.stopped = false;
        canvas.setAttribute('aria-label', 'Vistrel player: ' + item);
        if (options.onItem) options.onItem(item);
        if (options.title !== false) document.title = 'Vistrel - ' + item;
        report(true);
      },
      log: function (line) {
        if (options.log) logLines.push(line + '\n');
        if (options.onLog) options.onLog(line);
      },
      print: function (text) {
        if (!options.panel) return;
        options.panel.appendChild(document.createTextNode(text));
        options.panel.scrollTop = options.panel.scrollHeight;
      },
      sleep: function (ms) {
        host.present();
        flushLog();
        report(false);
        // A stopped run goes on without waiting to the break it was sent; one that is left
        // sleeps for good, and nothing holds it any more.
        if (run.ended) return new Promise(function () {});
        if (run.stopping) return yieldNow();
        // Only a wait of nothing at all (the program handing the page its turn) comes back at
        // once; a short idle between polls takes a timer's turn, so that a waiting program
        // does not keep a core busy with messages to itself.
        if (ms <= 0) return yieldNow();
        return new Promise(function (resolve) { setTimeout(resolve, Math.max(ms, 1)); });
      },
      nextEvent: function (keyPtr, keySize, codePtr, codeSize) {
        var e = events.shift();
        if (!e) return 0;
        if (e.kind === KEY) {
          module.stringToUTF8(e.key, keyPtr, keySize);
          module.stringToUTF8(e.code, codePtr, codeSize);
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
        if (!box || run.stopping) return;
        var bw = box.clientWidth, bh = box.clientHeight;
        if (bh === 0) bh = Math.round(bw * 3 / 4);
        var scale = Math.min(bw / area.w, bh / area.h);
        canvas.style.width = Math.floor(area.pw * scale) + 'px';
        canvas.style.height = Math.floor(area.ph * scale) + 'px';
      },
    };

    // Every file the program writes in the show's folder (snapshots, an export) is offered as
    // a download once it is closed or renamed into place, whenever that is: in the run's last
    // moment too. The offer waits for the program's turn to end, so that a file written under
    // a name of its own (a hidden one, `.NAME.xxxxxx`) and then renamed is offered once, by its
    // final name; the file system is not read while the program is inside one of its calls.
    function watchWrites(FS) {
      var offered = {};
      function offer(path) {
        if (!path || path.indexOf(SHOW_FOLDER + '/') !== 0 || showFiles[path]) return;
        var name = path.slice(SHOW_FOLDER.length + 1);
        if (/(^|\/)\./.test(name) || offered[path] || options.downloads === false) return;
        offered[path] = true;
        setTimeout(function () {
          offered[path] = false;
          if (run.stopping || !FS.analyzePath(path).exists) return;
          var bytes = FS.readFile(path);
          if (options.onFile) options.onFile(name, bytes);
          else offerDownload(name.replace(/^.*\//, ''), bytes);
        }, 0);
      }
      var close = FS.close, rename = FS.rename;
      FS.close = function (stream) {
        var path = stream.path, written = (stream.flags & O_ACCMODE) !== 0;
        var result = close.apply(this, arguments);
        if (written) offer(path);
        return result;
      };
      FS.rename = function (from, to) {
        var result = rename.apply(this, arguments);
        offer(FS.lookupPath(to).path);
        return result;
      };
    }

    var settle;
    run.finished = new Promise(function (resolve) { settle = resolve; });
    function finish(status) {
      if (run.ended) return status;
      run.ended = true;
      clearTimeout(stopTimer);
      flushPanel();
      flushLog();
      if (options.log) appendLog('exit ' + status + '\n');
      listeners.forEach(function (l) { l[0].removeEventListener(l[1], l[2]); });
      listeners = [];
      events = [];
      module = null;
      image = null;
      owed = null;
      if (runs.get(canvas) === run) runs.delete(canvas);
      state.ended = true;
      state.stopped = false;
      state.status = status;
      canvas.setAttribute('aria-label', 'Vistrel player: show ended');
      if (options.title !== false && !run.stopping) document.title = 'Vistrel - Show ended';
      report(true);
      if (options.onEnd) options.onEnd(status);
      if (options.onExit) options.onExit(status);
      settle(status);
      return status;
    }

    // A stop sends the program a break, which ends it at its next poll (status 1, as a
    // Ctrl-Break does); one that does not end by itself soon is left where it is.
    run.stop = function () {
      if (run.ended || run.stopping) return run.finished;
      run.stopping = true;
      events = [{kind: BREAK, mods: 0}];
      stopTimer = setTimeout(function () { finish(1); }, STOP_GRACE_MS);
      if (!module) finish(1);
      return run.finished;
    };

    // The program's console is the panel, byte for byte, one line at a time. Neither it nor
    // the keyboard is a terminal: keys come from the page, and the standard input is empty.
    var pending = [];
    function flushPanel() {
      if (pending.length) host.print(String.fromCharCode.apply(null, pending));
      pending = [];
    }
    function write(c) {
      if (c === null) return flushPanel();
      pending.push(c & 0xFF);
      if (c === 10) flushPanel();
    }

    function start() {
      if (run.ended) return;
      var words = options.playList || options.choose ? [] : playWords(options.play);
      if (!words) {
        host.print('vistrel: not a plain name of the show\'s folder: ' + options.play + '\n');
        finish(64);
        return;
      }
      VistrelModule({
        vistrelHost: host,
        stdin: function () { return null; },
        stdout: write,
        stderr: write,
        // The program's quick way out (a break) ends here as well as by returning.
        quit: function (status, toThrow) {
          finish(status);
          throw toThrow;
        },
      }).then(function (m) {
        if (run.ended) return;
        module = m;
        var FS = m.FS;
        FS.mkdir(SHOW_FOLDER);
        FS.chdir(SHOW_FOLDER);
        // A file that cannot be fetched (or may not be) is left out, so the program finds it
        // missing, as DOS would.
        var files = (options.files || []).map(function (f) { return showFile(f, options.base); });
        return Promise.all(files.map(function (file) {
          if (!file.plain) {
            host.print('vistrel: not fetched (not a plain name of the page\'s folder): ' +
                       file.path + '\n');
          }
          return file.read().then(function (data) {
            return {path: file.path, bytes: new Uint8Array(data)};
          }, function () { return null; });
        })).then(function (loaded) {
          if (run.ended) return;
          var placed = loaded.filter(Boolean);
          var dosPaths = placeShowFiles(m, placed);
          var playList = options.choose ? VistrelShowFiles.choosePlay(placed, dosPaths)
                                        : options.playList;
          if (playList) words = [playListLine(FS, playList, dosPaths)];
          (function mark(dir) {
            FS.readdir(dir).forEach(function (name) {
              if (name === '.' || name === '..') return;
              var path = dir + '/' + name;
              if (FS.isDir(FS.stat(path).mode)) mark(path);
              else showFiles[path] = true;
            });
          })(SHOW_FOLDER);
          watchWrites(FS);
          var args = ['vistrel'].concat(hostArguments(options), words);
          var argv = m._malloc(4 * (args.length + 1));
          args.forEach(function (arg, i) {
            var size = m.lengthBytesUTF8(arg) + 1;
            var text = m._malloc(size);
            m.stringToUTF8(arg, text, size);
            m.HEAPU32[(argv >> 2) + i] = text;
          });
          m.HEAPU32[(argv >> 2) + args.length] = 0;
          return m.ccall('main', 'number', ['number', 'number'], [args.length, argv],
                         {async: true});
        }).then(function (status) {
          if (status !== undefined) finish(status);
        }, function (e) {
          if (e && e.name === 'ExitStatus') return finish(e.status);
          host.print('vistrel: internal error: ' + e + '\n');
          finish(70);
        });
      }).catch(function (e) {
        host.print('vistrel: the player did not load: ' + e + '\n');
        finish(70);
      });
    }

    var before = runs.get(canvas);
    runs.set(canvas, run);
    if (before) before.stop().then(start); else start();
  }

  // Runs the program on a show on a canvas of the site's own; resolves with its exit status.
  function play(canvas, options) {
    return new Run(canvas, options || {}).finished;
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

  // A player inside an element of the site's: its picture box, canvas and message panel, one
  // run at a time. options: files, play, clock ('virtual' or 'real'), keys, ems, xms, vesa,
  // base, onLog(line), onEnd(status), onItem(name), title, downloads, choose (in place of
  // play: what the files themselves ask to play, as for files dropped). The handle's play()
  // starts another show on it (options as mount's, over the mount's), stop() ends the run
  // (its promise settles), destroy() ends it and takes the player out of the element.
  function mount(element, options) {
    options = options || {};
    var player = document.createElement('div');
    player.className = 'vistrel-player';
    var box = document.createElement('div');
    box.className = 'vistrel-screen';
    box.style.cssText = 'position:relative;width:100%;aspect-ratio:4/3;background:#000;' +
                        'display:flex;align-items:center;justify-content:center;overflow:hidden';
    var canvas = document.createElement('canvas');
    canvas.style.cssText = 'image-rendering:pixelated;display:block';
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', 'Vistrel player');
    canvas.tabIndex = 0;
    // The focus shows inside the picture (its box clips what is outside).
    canvas.addEventListener('focus', function () { canvas.style.outline = '3px solid #8af'; });
    canvas.addEventListener('blur', function () { canvas.style.outline = ''; });
    canvas.style.outlineOffset = '-3px';
    box.appendChild(canvas);
    var panel = document.createElement('pre');
    panel.className = 'vistrel-panel';
    panel.setAttribute('role', 'log');
    panel.setAttribute('aria-live', 'polite');
    player.appendChild(box);
    player.appendChild(panel);
    element.appendChild(player);
    var handle = {element: player, canvas: canvas, panel: panel, finished: Promise.resolve(0)};
    handle.play = function (more) {
      var o = Object.assign({}, options, more || {});
      if (o.title === undefined) o.title = false;
      panel.textContent = '';
      o.panel = panel;
      handle.finished = play(canvas, o);
      return handle.finished;
    };
    handle.press = function (key) { press(canvas, key); };
    handle.stop = function () {
      var run = runs.get(canvas);
      return run ? run.stop() : handle.finished;
    };
    handle.destroy = function () {
      var done = handle.stop();
      player.remove();
      return done;
    };
    if (options.play || (options.files && options.files.length)) handle.play();
    return handle;
  }

  // A key for the run on a canvas, as if typed on it: 'Enter', 'Backspace', 's', ...
  function press(canvas, key) {
    var run = runs.get(canvas);
    if (run) run.press(key);
  }

  return {play: play, mount: mount, press: press, optionsFromAddress: optionsFromAddress};
})();
