// The page's events on their way to the program (web_host.cpp takes them): their ring, the
// numbers the program gives the events, its keys and their modifiers, and its waits for an event.
var Plot3d = (function () {
  var wake = null;          // ends the program's wait, when it waits
  var keyIndex = {};        // DOM key code -> the program's key number
  // The events and the modifiers of a key by name -> the program's numbers for them. The
  // program names them when it opens its screen; until then the page keeps what comes.
  var events = {}, modifiers = {}, early = [];

  // The events the program has not taken yet: a ring of [kind, a, b, c] quadruples. Only the
  // latest pointer position matters, so a move right after a move takes its place, and a redraw
  // is one flag: the ring holds the keys and buttons. It keeps at most QUEUE_SIZE of them (the
  // program takes them at least every 20 ms, so only a script could fill it) and drops the rest.
  var QUEUE_SIZE = 4096;
  var queue = new Int32Array(4 * QUEUE_SIZE), head = 0, count = 0;
  var moveSlot = -1;        // the slot of the last queued event when that is a move, or -1
  var redrawWanted = false;

  // Queues the event named `name` for the program.
  function push(name, a, b, c) {
    if (page.endedCode !== null) return;
    if (!page.opened) {
      if (early.length < QUEUE_SIZE) early.push([name, a, b, c]);
      return;
    }
    var kind = events[name];
    if (name === 'redraw') {
      redrawWanted = true;
    } else if (name === 'move' && moveSlot >= 0) {
      queue[moveSlot + 1] = a; queue[moveSlot + 2] = b;
    } else {
      if (count === QUEUE_SIZE) return;
      var slot = 4 * ((head + count) % QUEUE_SIZE);
      queue[slot] = kind; queue[slot + 1] = a; queue[slot + 2] = b; queue[slot + 3] = c;
      ++count;
      moveSlot = name === 'move' ? slot : -1;
    }
    // A waiting program takes a key or a button at once, as it comes; pointer moves and redraws
    // that come together it takes in one go, once the page's handlers have run.
    if (wake) {
      var w = wake;
      wake = null;
      if (name === 'move' || name === 'redraw') queueMicrotask(w); else w();
    }
  }
  // Runs `f` as a task of its own after the tasks already queued (the page's events, its
  // drawing): what a program that only gives the page its turn waits for. A timer of 0 ms
  // would wait at least 4 ms once timers nest, an idle pause on every turn of a long frame.
  var turn = new MessageChannel(), turnWaiting = [];
  turn.port1.onmessage = function () { turnWaiting.shift()(); };
  function soon(f) { turnWaiting.push(f); turn.port2.postMessage(0); }
  // Copies up to `capacity` events, oldest first, to the program's memory at `buffer` (`heap`,
  // its 32-bit view as the program hands it: a memory a worker grew has a new one).
  function take(heap, buffer, capacity) {
    var n = Math.min(capacity, count), first = Math.min(n, QUEUE_SIZE - head), at = buffer >> 2;
    heap.set(queue.subarray(4 * head, 4 * (head + first)), at);
    heap.set(queue.subarray(0, 4 * (n - first)), at + 4 * first);
    head = (head + n) % QUEUE_SIZE;
    count -= n;
    if (count === 0) moveSlot = -1;
    if (n < capacity && redrawWanted) {
      heap.set([events.redraw, 0, 0, 0], at + 4 * n);
      redrawWanted = false;
      ++n;
    }
    return n;
  }

  var page = {
    frames: 0,
    endedCode: null,
    opened: false,  // the program has opened its screen: its functions may be called
    keyIndex: keyIndex,
    push: push,
    // The modifier bits of a key event: `names` lists the modifiers held.
    modifiers: function (names) {
      return names.reduce(function (bits, name) { return bits | modifiers[name]; }, 0);
    },
    // The program's call as it opens its screen: line n of `keys` names its key n (as a DOM key
    // code), line n of `eventNames` its event n, line n of `modifierNames` its modifier bit n.
    open: function (keys, eventNames, modifierNames) {
      keys.split('\n').forEach(function (name, i) { if (name) keyIndex[name] = i; });
      eventNames.split('\n').forEach(function (name, i) { if (name) events[name] = i; });
      modifierNames.split('\n').forEach(function (name, i) { if (name) modifiers[name] = 1 << i; });
      page.opened = true;
      early.splice(0).forEach(function (e) { push(e[0], e[1], e[2], e[3]); });
    },
    takeEvents: take,
    waitForEvent: function (ms, wakeUp) {
      var done = false, timer;
      function once() { if (!done) { done = true; wake = null; clearTimeout(timer); wakeUp(); } }
      if (ms <= 0 || count || redrawWanted) { soon(once); return; }
      wake = once;
      timer = setTimeout(once, ms);
    },
    // At the program's end: what it has not taken goes.
    forgetEvents: function () { count = 0; moveSlot = -1; redrawWanted = false; },
    get queued() { return count + (redrawWanted ? 1 : 0); }
  };
  return page;
})();
