// Shows which sentence is being read: wraps it in <mark> elements and keeps
// it in view. Runs in the isolated world Vantreel's scripts run in; defines
// window.vantreelReading once per document:
//   prepare({fromSelection}) starts a reading (of the selection, or the page),
//   show({text}) marks the next place the sentence's words stand (white space
//   aside, so that a sentence split across elements is found), clear() takes
//   the marks away. Text comes in as data; nothing here runs it.
(function () {
  'use strict';
  if (window.vantreelReading) return;
  const SKIPPED = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'TEXTAREA']);
  const stripped = (text) => text.replace(/\s+/g, '');
  let root = null;
  let cursor = 0;
  let marks = [];

  function textNodes(from) {
    const nodes = [];
    let total = 0;
    const walker = document.createTreeWalker(from, NodeFilter.SHOW_TEXT, {
      acceptNode(node) {
        const parent = node.parentElement;
        return parent && !SKIPPED.has(parent.tagName) ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_REJECT;
      },
    });
    const pieces = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const piece = stripped(node.data);
      if (!piece) continue;
      nodes.push({ node, start: total, count: piece.length });
      pieces.push(piece);
      total += piece.length;
    }
    return { nodes, text: pieces.join('') };
  }

  // Where in data the character after `skip` non-space characters stands.
  function offsetIn(data, skip) {
    let seen = 0;
    for (let i = 0; i < data.length; i++) {
      if (/\s/.test(data[i])) continue;
      if (seen === skip) return i;
      seen++;
    }
    return data.length;
  }

  function clear() {
    for (const mark of marks) {
      const parent = mark.parentNode;
      if (!parent) continue;
      while (mark.firstChild) parent.insertBefore(mark.firstChild, mark);
      parent.removeChild(mark);
      parent.normalize();
    }
    marks = [];
  }

  function wrap(nodes, from, to) {
    for (const entry of nodes) {
      const end = entry.start + entry.count;
      if (end <= from || entry.start >= to) continue;
      const data = entry.node.data;
      const startOffset = from > entry.start ? offsetIn(data, from - entry.start) : 0;
      const endOffset = to < end ? offsetIn(data, to - entry.start - 1) + 1 : data.length;
      if (startOffset >= endOffset) continue;
      let node = entry.node;
      if (endOffset < node.data.length) node.splitText(endOffset);
      if (startOffset > 0) node = node.splitText(startOffset);
      const mark = document.createElement('mark');
      mark.setAttribute('data-vantreel-reading', '');
      mark.style.backgroundColor = '#ffe08a';
      mark.style.color = '#000';
      node.parentNode.insertBefore(mark, node);
      mark.appendChild(node);
      marks.push(mark);
    }
  }

  function keepInView() {
    if (!marks.length) return;
    const box = marks[0].getBoundingClientRect();
    if (box.top < 0 || box.bottom > window.innerHeight)
      marks[0].scrollIntoView({ block: 'center' });
  }

  window.vantreelReading = {
    prepare(args) {
      clear();
      root = document.body;
      cursor = 0;
      const selection = window.getSelection();
      if (args.fromSelection && selection && selection.rangeCount) {
        const range = selection.getRangeAt(0);
        const common = range.commonAncestorContainer;
        root = common.nodeType === Node.ELEMENT_NODE ? common : common.parentElement;
        const before = document.createRange();
        before.selectNodeContents(root);
        before.setEnd(range.startContainer, range.startOffset);
        cursor = stripped(before.toString()).length;
      }
      return true;
    },
    show(args) {
      clear();
      const from = root && root.isConnected ? root : document.body;
      if (!from) return false;
      const needle = stripped(String(args.text));
      if (!needle) return false;
      const { nodes, text } = textNodes(from);
      let at = text.indexOf(needle, cursor);
      if (at < 0) return false;
      cursor = at + needle.length;
      wrap(nodes, at, at + needle.length);
      keepInView();
      return marks.length > 0;
    },
    clear() {
      clear();
      return true;
    },
  };
})();
