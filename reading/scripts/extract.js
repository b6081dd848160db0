// Finds the page's article, in the isolated world Vantreel's scripts run in,
// on a clone of the document (the page itself is left as it is). Runs after
// Readability.js and purify.js; called with one object of numbers:
//   maxText: the longest text to hand back (the program cuts it further, at
//            a sentence end), maxElements: a page with more elements is not
//            given to Readability, maxHtml: the longest article HTML kept,
//            minArticle: an article with less text is no article.
// Hands back the article's title, byline, site name, language, direction,
// its HTML cleaned by DOMPurify, and its text with one line per block; a page
// with no article gives its visible text (document.body.innerText).
// eslint-disable-next-line no-unused-vars
function vantreelExtract(options) {
  'use strict';
  const BLOCKS = new Set(['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'BR', 'DD', 'DIV', 'DL', 'DT', 'FIGCAPTION',
    'FIGURE', 'FOOTER', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HR', 'LI', 'MAIN', 'NAV', 'OL', 'P', 'PRE',
    'SECTION', 'TABLE', 'TD', 'TH', 'TR', 'UL']);
  const SKIPPED = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE']);

  // The text of a detached tree, one line per block (innerText needs layout).
  function blockText(root) {
    const parts = [];
    (function walk(node) {
      for (let child = node.firstChild; child; child = child.nextSibling) {
        if (child.nodeType === Node.TEXT_NODE) {
          parts.push(child.data.replace(/\s+/g, ' '));
        } else if (child.nodeType === Node.ELEMENT_NODE && !SKIPPED.has(child.tagName)) {
          const block = BLOCKS.has(child.tagName);
          if (block) parts.push('\n');
          walk(child);
          if (block) parts.push('\n');
        }
      }
    })(root);
    return parts.join('').split('\n').map((line) => line.trim()).filter((line) => line).join('\n');
  }

  const clip = (text) => (text.length > options.maxText ? text.slice(0, options.maxText) : text);
  const root = document.documentElement;
  const result = {
    title: document.title || '',
    byline: '',
    siteName: '',
    language: (root && root.lang) || '',
    direction: (root && root.dir) || '',
    content: '',
    text: '',
    fromArticle: false,
  };

  let article = null;
  try {
    if (document.body && document.getElementsByTagName('*').length <= options.maxElements) {
      const clone = document.cloneNode(true);
      article = new Readability(clone, { maxElemsToParse: options.maxElements }).parse();
    }
  } catch (error) {
    article = null;
  }

  if (article && article.content && (article.textContent || '').trim().length >= options.minArticle) {
    const clean = DOMPurify.sanitize(article.content, {
      USE_PROFILES: { html: true },
      FORBID_TAGS: ['style', 'form', 'input', 'button', 'textarea', 'select', 'iframe', 'object', 'embed', 'link',
        'meta', 'base'],
      FORBID_ATTR: ['style', 'srcset', 'ping', 'action', 'formaction'],
    });
    const holder = document.implementation.createHTMLDocument('').body;
    holder.innerHTML = clean;
    result.text = blockText(holder);
    result.content = clean.length <= options.maxHtml ? clean : '';
    result.title = article.title || result.title;
    result.byline = article.byline || '';
    result.siteName = article.siteName || '';
    result.language = article.lang || result.language;
    result.direction = article.dir || result.direction;
    result.fromArticle = true;
  } else if (document.body) {
    result.text = document.body.innerText || '';
  }
  result.text = clip(result.text);
  result.title = result.title.slice(0, 1000);
  result.byline = result.byline.slice(0, 1000);
  result.siteName = result.siteName.slice(0, 1000);
  result.language = result.language.slice(0, 64);
  result.direction = result.direction.slice(0, 8);
  return result;
}
