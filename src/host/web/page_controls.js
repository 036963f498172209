// The player page's own part (vistrel.html, which loads vistrel.js with `data-vistrel-page`):
// plays the show its address names, or what is dropped on the picture or chosen with its
// buttons. Its script is here, not in the page, so that the page's content security policy
// allows no inline script at all.
(function () {
  'use strict';
  var script = document.currentScript;
  if (!script || !script.hasAttribute('data-vistrel-page')) return;

  // Files dropped or chosen, each {file, path}: a folder's own name is left out, so that its
  // files sit in the show's folder and its sub-folders below it.
  function withinShow(list) {
    var firsts = list.map(function (f) { return f.path.split('/')[0]; });
    var oneFolder = list.every(function (f, i) {
      return f.path.indexOf('/') > 0 && firsts[i] === firsts[0];
    });
    return list.map(function (f) {
      return {file: f.file, path: oneFolder ? f.path.slice(firsts[0].length + 1) : f.path};
    });
  }

  function filesOfEntry(entry) {
    if (entry.isFile) {
      return new Promise(function (ok, fail) {
        entry.file(function (f) { ok([{file: f, path: entry.fullPath.replace(/^\//, '')}]); }, fail);
      });
    }
    if (!entry.isDirectory) return Promise.resolve([]);
    return new Promise(function (ok, fail) {
      var reader = entry.createReader(), all = [];
      (function more() {
        reader.readEntries(function (batch) {
          if (!batch.length) { ok(all); return; }
          all = all.concat(batch);
          more();
        }, fail);
      })();
    }).then(function (entries) {
      return Promise.all(entries.map(filesOfEntry)).then(function (lists) {
        return [].concat.apply([], lists);
      });
    });
  }

  // The status line of what plays: the item, its frame (a movie) or its seconds on the screen
  // (a picture), "stopped" while S holds it; at the end "Show ended" with the exit status.
  function statusText(s) {
    if (s.ended) return 'Show ended (status ' + s.status + ')';
    if (!s.item) return '';
    var where = s.movie ? 'frame ' + s.frame : s.seconds + ' s';
    return s.item + ' \u00b7 ' + where + (s.stopped ? ' \u00b7 stopped' : '');
  }

  function setUp() {
    var canvas = document.getElementById('vistrel-canvas');
    var screen = document.getElementById('vistrel-screen');
    var panel = document.getElementById('vistrel-panel');
    var log = document.getElementById('vistrel-log');
    var status = document.getElementById('vistrel-status');
    var stop = document.getElementById('vistrel-stop');
    var replay = document.getElementById('vistrel-replay');
    var intro = document.getElementById('vistrel-intro');
    var fromAddress = Vistrel.optionsFromAddress(location.search);
    var last = null, stopped = false;

    function showStatus(s) {
      status.textContent = statusText(s);
      stopped = s.stopped;
      stop.textContent = stopped ? '\u25B6 Go on' : 'Stop';
      replay.hidden = !s.ended;
    }
    function start(files, chosen) {
      last = {files: files, chosen: chosen};
      panel.textContent = '';
      log.textContent = '';
      intro.hidden = true;
      var options = Object.assign({}, fromAddress, chosen,
                                  {files: files, panel: panel, onStatus: showStatus});
      options.log = fromAddress.log ? log : null;
      return Vistrel.play(canvas, options);
    }
    function playChosen(list) {
      list = withinShow(list);
      if (!list.length) return;
      // The player chooses what it plays: its script, else its movies and pictures.
      start(list, {choose: true});
      canvas.focus();
    }
    function chosenFiles(input) {
      return Array.prototype.map.call(input.files, function (f) {
        return {file: f, path: f.webkitRelativePath || f.name};
      });
    }
    function onClick(id, action) {
      document.getElementById(id).addEventListener('click', action);
    }

    ['vistrel-files', 'vistrel-folder'].forEach(function (id) {
      var input = document.getElementById(id);
      input.addEventListener('change', function () { playChosen(chosenFiles(input)); });
    });
    onClick('vistrel-open', function () { document.getElementById('vistrel-files').click(); });
    onClick('vistrel-open-folder', function () {
      document.getElementById('vistrel-folder').click();
    });
    onClick('vistrel-back', function () { Vistrel.press(canvas, 'Backspace'); });
    onClick('vistrel-next', function () { Vistrel.press(canvas, 'Enter'); });
    onClick('vistrel-stop', function () { Vistrel.press(canvas, stopped ? 'Enter' : 's'); });
    onClick('vistrel-replay', function () {
      if (last) start(last.files, last.chosen);
    });
    onClick('vistrel-full', function () {
      if (document.fullscreenElement) document.exitFullscreen(); else screen.requestFullscreen();
    });
    // The sample show: the demo show `make web` puts in demo/ beside the page, the files its
    // script names.
    var sample = document.getElementById('vistrel-sample');
    fetch('demo/SHOW.TXT', {method: 'HEAD'}).then(function (response) {
      sample.hidden = !response.ok;
    }, function () {});
    sample.addEventListener('click', function () {
      fetch('demo/SHOW.TXT').then(function (response) { return response.text(); }).then(function (text) {
        var names = text.split(/\r?\n/).map(function (line) { return line.trim().split(/\s+/)[0]; })
                        .filter(function (word) {
                          return word && VistrelShowFiles.MEDIA.test(word);
                        });
        start(['SHOW.TXT'].concat(names), {play: 'SHOW.TXT', base: 'demo/'});
        canvas.focus();
      });
    });
    screen.addEventListener('dragover', function (e) {
      e.preventDefault();
      screen.classList.add('dropping');
    });
    screen.addEventListener('dragleave', function () { screen.classList.remove('dropping'); });
    screen.addEventListener('drop', function (e) {
      e.preventDefault();
      screen.classList.remove('dropping');
      var items = Array.prototype.slice.call(e.dataTransfer.items || []);
      var entries = items.map(function (i) { return i.webkitGetAsEntry && i.webkitGetAsEntry(); })
                         .filter(Boolean);
      if (!entries.length) {
        playChosen(Array.prototype.map.call(e.dataTransfer.files, function (f) {
          return {file: f, path: f.name};
        }));
        return;
      }
      Promise.all(entries.map(filesOfEntry)).then(function (lists) {
        playChosen([].concat.apply([], lists));
      });
    });

    if (fromAddress.play) start(fromAddress.files, {play: fromAddress.play});
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUp);
  else setUp();
})();
