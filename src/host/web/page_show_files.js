// A show's scripts as the page brings them into the emulated DOS folder, and what a show given
// as a heap of files (dropped, picked, a folder) plays. The page keeps every file under the name
// DOS gives it (`Opening Titles.fli` is OPENIN~1.FLI), so a script written for the files' own
// names would name files DOS does not have: each play line and LINK line that begins with the
// long name of one of the show's files is given that file's DOS name instead, as the desktop
// gives DOS the short names of a folder it brings in. Everything else in a script stays byte
// for byte as it was.
var VistrelShowFiles = (function () {
  'use strict';

  var MEDIA = /\.(fli|flc|vsl|gif|pcx|tga)$/i;
  var SCRIPT = /\.txt$/i;

  // DOS compares names without regard to case, and knows no case but ASCII's.
  function upper(s) {
    return s.replace(/[a-z]+/g, function (c) { return c.toUpperCase(); });
  }
  function byName(a, b) {
    a = upper(a);
    b = upper(b);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  // A script's bytes one character each, and back: what is not a name stays as it was.
  function bytesText(bytes) {
    var out = '';
    for (var i = 0; i < bytes.length; i += 8192) {
      out += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return out;
  }
  function textBytes(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  // A name as its bytes in a script written in UTF-8 would read, one character a byte.
  function utf8Chars(name) {
    return unescape(encodeURIComponent(name));
  }

  // The names a script may use for the show's files, longest first: each file's own path
  // (either slash) upper-cased, with its DOS path, where the two differ.
  function longNames(dosPaths) {
    return Object.keys(dosPaths).map(function (path) {
      return {name: upper(utf8Chars(path)), dos: dosPaths[path]};
    }).filter(function (n) {
      return n.name !== upper(n.dos).replace(/\\/g, '/');
    }).sort(function (a, b) { return b.name.length - a.name.length; });
  }

  // The DOS path of the long name `text` begins with (ended by a blank, a tab, a comment or
  // the end), and its length; null for none.
  function longNameAt(text, names, withExtension) {
    var line = upper(text).replace(/\\/g, '/');
    for (var i = 0; i < names.length; ++i) {
      var name = names[i].name;
      var forms = withExtension ? [name] : [name, name.replace(/\.TXT$/, '')];
      for (var f = 0; f < forms.length; ++f) {
        var length = forms[f].length;
        if (line.slice(0, length) === forms[f] && /^([ \t#]|$)/.test(line.slice(length))) {
          return {dos: names[i].dos, length: length};
        }
      }
    }
    return null;
  }

  // One line of a script with the long name it begins with (after LINK on a LINK line) given
  // its DOS name. A LOOP line is the program's to judge.
  function bringInLine(line, names) {
    var lead = /^[ \t]*/.exec(line)[0];
    var rest = line.slice(lead.length);
    var link = /^link[ \t]+/i.exec(rest);
    if (link) {
      lead += link[0];
      rest = rest.slice(link[0].length);
    } else if (/^loop/i.test(rest)) {
      return line;
    }
    // A LINK line names a script, whose extension may be left out.
    var found = longNameAt(rest, names, !link);
    if (!found) return line;
    return lead + found.dos + rest.slice(found.length);
  }

  // Gives the show's scripts (its .TXT files), each {path, bytes}, the DOS names of the files
  // they name by their own; `dosPaths` holds the DOS path of each file by its own path.
  function bringInScripts(files, dosPaths) {
    var names = longNames(dosPaths);
    if (!names.length) return;
    files.forEach(function (f) {
      if (!SCRIPT.test(f.path)) return;
      var lines = bytesText(f.bytes).split(/(\r?\n)/);
      for (var i = 0; i < lines.length; i += 2) lines[i] = bringInLine(lines[i], names);
      f.bytes = textBytes(lines.join(''));
    });
  }

  // A DOS name of the show (wildcards included) as a pattern over its DOS paths.
  function dosPattern(word) {
    var path = upper(word.replace(/\\/g, '/'));
    var pattern = path.replace(/[.+^${}()|[\]]/g, '\\$&').replace(/\*/g, '[^/]*')
                      .replace(/\?/g, '[^/]');
    // The extension may be left out.
    if (!/\.[^\/]*$/.test(path)) pattern += '(\\.[^/.]*)?';
    return new RegExp('^' + pattern + '$');
  }
  // A text reads as a script when its first line that says anything (comments after `#` say
  // nothing) names a file of the show by a name DOS has for it, as the program's scripts do: a
  // file name, then the item's parameters.
  function readsAsScript(bytes, dosNames) {
    var line = bytesText(bytes).split(/\r?\n/).map(function (l) {
      return l.replace(/#.*/, '').trim();
    }).filter(Boolean)[0];
    if (!line) return false;
    var pattern = dosPattern(line.split(/[ \t]+/)[0]);
    return dosNames.some(function (p) { return pattern.test(p); });
  }

  // What a heap of files plays, as the paths of a play list: its script when one of the .TXT
  // files at its top reads as one (SHOW.TXT first, then in name order), otherwise all its
  // movies and pictures in name order (or the first file, when it holds neither). `files`
  // are {path, bytes} with their scripts brought in.
  function choosePlay(files, dosPaths) {
    var dosNames = Object.keys(dosPaths).map(function (p) {
      return upper(dosPaths[p]).replace(/\\/g, '/');
    });
    var first = function (f) { return /^show\.txt$/i.test(f.path) ? 0 : 1; };
    var script = files.filter(function (f) { return /^[^\/]*\.txt$/i.test(f.path); })
                      .sort(function (a, b) {
                        return first(a) - first(b) || byName(a.path, b.path);
                      })
                      .filter(function (f) { return readsAsScript(f.bytes, dosNames); })[0];
    if (script) return [script.path];
    var paths = files.map(function (f) { return f.path; });
    var media = paths.filter(function (p) { return MEDIA.test(p); }).sort(byName);
    return media.length ? media : paths.sort(byName).slice(0, 1);
  }

  return {bringInScripts: bringInScripts, choosePlay: choosePlay, MEDIA: MEDIA};
})();
