// The published sites in a real browser: Debian's headless Chromium driven
// by puppeteer-core over HTTP, with animations off so blinking text cannot
// make a check flaky. Each check prints one line; any failure ends with
// status 1.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serveFolder, sitePages } from './site_server.mjs';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) =>
    (arg.startsWith('--') ? [...pairs, [arg.slice(2), all[i + 1]]] : pairs), []));
const server = await serveFolder(path.resolve(args.sites));
const demo = 'demo-site';
const hostile = 'hostile-site';
const pageUrl = (site, name) => `${server.base}/${site}/${name}`;
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let failures = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || !detail ? '' : `: ${detail}`}`);
  if (!ok) failures += 1;
}

const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
const cssRgb = (hex) => `rgb(${rgb(hex).join(', ')})`;
const YELLOW = '#ffff55';   // colour 14, room 1's title and options
const CYAN = '#55ffff';     // colour 11, room 1's author
const GREY = '#aaaaaa';     // colour 7, the body
// Colours too dark on black, lifted to the nearest of their hue that reads.
const LIFTED_BLUE = '#5e5eff';  // colour 9 (and 1), the separator
const LIFTED_GREY = '#757575';  // colour 8 (and 0), room 1's last line

async function openPage(browser) {
  const page = await browser.newPage();
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.setViewport({ width: 1000, height: 1400 });
  return page;
}

// The colour of the text element of the screen that contains `text`.
async function colourOf(page, text) {
  return page.evaluate((wanted) => {
    const spans = [...document.querySelectorAll('.screen span[class^="c"]')];
    const span = spans.find((s) => s.textContent.includes(wanted));
    return span ? getComputedStyle(span).color : null;
  }, text);
}

async function rectOf(page, text) {
  return page.evaluate((wanted) => {
    const spans = [...document.querySelectorAll('.screen span[class^="c"]')];
    const span = spans.find((s) => s.textContent.includes(wanted));
    if (!span) return null;
    const range = document.createRange();
    const node = span.firstChild;
    const at = node.textContent.indexOf(wanted);
    range.setStart(node, at);
    range.setEnd(node, at + wanted.length);
    const r = range.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, text);
}

// How many pixels of the screenshot inside `rect` lie within `tolerance`
// of `hex` on every channel, counted by a canvas in a blank page.
async function pixelsNear(browser, png, rect, hex, tolerance = 40) {
  const blank = await browser.newPage();
  try {
    return await blank.evaluate(async (data, r, want, tol) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(Math.floor(r.x), Math.floor(r.y),
                                           Math.ceil(r.width), Math.ceil(r.height)).data;
      let near = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        if ([0, 1, 2].every((c) => Math.abs(pixels[i + c] - want[c]) <= tol)) near += 1;
      }
      return near;
    }, png, rect, rgb(hex), tolerance);
  } finally {
    await blank.close();
  }
}

async function checkColours(browser) {
  const page = await openPage(browser);
  await page.goto(pageUrl(demo, 'room1.html'));
  const body = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  check('page background is black', body === 'rgb(0, 0, 0)', body);
  const expected = [
    ['title', 'The Gate of Hollowhour House', YELLOW],
    ['author', 'by Lamplighter', CYAN],
    ['body', 'The last bus coughs away', GREY],
    ['option', 'Walk up the gravel drive', YELLOW],
    ['separator', '-=-=-=-=', LIFTED_BLUE],
    ['dark grey line', 'This house is kept by', LIFTED_GREY],
  ];
  for (const [what, text, hex] of expected) {
    const colour = await colourOf(page, text);
    check(`computed colour of the ${what}`, colour === cssRgb(hex), `${colour} for ${text}`);
  }
  const optionIsLink = await page.evaluate(() =>
    [...document.querySelectorAll('a.option')].some((a) => a.textContent.includes('Walk up')));
  check('the option is a link', optionIsLink);

  const png = await page.screenshot({ encoding: 'base64' });
  for (const [what, text, hex] of expected) {
    const rect = await rectOf(page, text);
    const near = rect ? await pixelsNear(browser, png, rect, hex) : 0;
    check(`screenshot shows the ${what} in its colour`, near >= 20, `${near} pixels`);
    const elsewhere = rect ? await pixelsNear(browser, png, rect, '#ff00ff', 60) : 1;
    check(`screenshot shows no stray colour in the ${what}`, elsewhere === 0, `${elsewhere}`);
  }
  const gap = await rectOf(page, 'Room # 1');
  const title = await rectOf(page, 'The Gate of Hollowhour House');
  check('on a desktop the title stands on the room number\'s row, at the door\'s column',
        gap && title && Math.abs(gap.y - title.y) < 1 &&
        Math.abs(title.x - gap.x - 25 * (gap.width / 8)) < 1, JSON.stringify({ gap, title }));
  // Row after row, as on the screen: no gap between the header's rows,
  // the text and the options' list.
  const rows = [];
  for (const text of ['Room # 1', 'by Lamplighter', '-=-=-=-=', 'The last bus', ' ( 1 ) Walk up',
                      ' ( 2 ) Follow']) {
    rows.push(await rectOf(page, text));
  }
  const lineHeight = 20;  // 16 px at 1.25
  const rowOf = (r) => Math.round((r.y - rows[0].y) / lineHeight);
  check('on a desktop the rows follow each other as on the screen',
        rows.every(Boolean) && JSON.stringify(rows.map(rowOf)) === JSON.stringify([0, 1, 2, 3, 16, 17]),
        JSON.stringify(rows.map((r) => r && r.y)));
  if (gap) {
    // The blank stretch between "Room # 1" and the centred title.
    const blankRect = { x: gap.x + gap.width + 10, y: gap.y, width: 80, height: gap.height };
    const black = await pixelsNear(browser, png, blankRect, '#000000', 8);
    check('screenshot is black between the room number and the title',
          black === Math.ceil(blankRect.width) * Math.ceil(blankRect.height), `${black}`);
  }
  await page.close();
}

async function checkLinks(browser) {
  const page = await openPage(browser);
  await page.goto(pageUrl(demo, 'index.html'));
  const heading = await page.$eval('h1', (h) => h.textContent);
  check('index names the door and the board', heading === 'Hollowhour House on The Brass Lantern BBS',
        heading);
  const route = [
    ['a[href="room1.html"]', 'room1.html', 'The Gate of Hollowhour House'],
    ['Walk up the gravel drive', 'room2.html', 'The Hall of a Hundred Clocks'],
    ['Take the left door', 'room3.html', 'The Workshop'],
    ['Untie the string', 'room6.html', null],
  ];
  for (const [what, file, title] of route) {
    const handle = await page.evaluateHandle((wanted) => (wanted.startsWith('a[')
      ? document.querySelector(wanted)
      : [...document.querySelectorAll('a.option')].find((a) => a.textContent.includes(wanted))),
    what);
    const element = handle.asElement();
    if (!element) {
      check(`link "${what}" is on the page`, false);
      break;
    }
    await Promise.all([page.waitForNavigation(), element.click()]);
    const at = path.basename(new URL(page.url()).pathname);
    check(`following "${what}" leads to ${file}`, at === file, at);
    if (title) {
      const shown = await page.$eval('.screen', (screen) => screen.textContent);
      check(`${file} shows its title`, shown.includes(title));
    }
  }
  const deep = await page.$eval('.screen h1', (h1) => h1.textContent);
  check('three options deep the room number shows', deep.startsWith('Room # 6'), deep);
  await page.close();
}

async function checkHostile(browser) {
  const page = await openPage(browser);
  const dialogs = [];
  page.on('dialog', async (dialog) => { dialogs.push(dialog.message()); await dialog.dismiss(); });
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(pageUrl(hostile, 'room2.html'));
  const state = await page.evaluate(() => ({
    ran: window.ran,
    scripts: document.querySelectorAll('script').length,
    images: document.querySelectorAll('img').length,
    styles: document.querySelectorAll('style').length,
    links: [...document.querySelectorAll('a')].map((a) => a.getAttribute('href')),
    text: document.querySelector('.screen').textContent,
    background: getComputedStyle(document.body).backgroundColor,
  }));
  check('no script of the room ran', state.ran === undefined && dialogs.length === 0);
  check('the page holds no script, image or style element',
        state.scripts === 0 && state.images === 0 && state.styles === 0,
        JSON.stringify(state));
  check('links lead only to the site\'s pages',
        state.links.every((href) => /^((room\d+|index|map|authors)\.html|map\.html#room1)$/.test(href)),
        state.links.join(' '));
  check('only the page and its style sheet were loaded',
        requests.every((url) => /\/hostile-site\/(room2\.html|style\.css)$/.test(url)),
        requests.join(' '));
  check('the background stays black', state.background === 'rgb(0, 0, 0)', state.background);
  for (const shown of ['<script>window.ran=1</script>', '"><img src=x onerror=window.ran=1>',
                       '</pre><script>window.ran=1</script>', '<img src=x onerror="window.ran=1">',
                       '<script>window.ran=1</script> & &amp; javascript:window.ran=1 \u263A\u2190\u00C7\u00A0',
                       '<style>body{background:red}</style>',
                       ' ( 1 ) <a href="javascript:window.ran=1">x</a>']) {
    check(`the room shows ${JSON.stringify(shown)} as text`, state.text.includes(shown));
  }
  // The contents and the authors carry the hostile title and author too.
  for (const name of ['index.html', 'authors.html']) {
    await page.goto(pageUrl(hostile, name));
    const list = await page.evaluate(() => ({
      ran: window.ran,
      elements: document.querySelectorAll('script, img, style').length,
      text: document.querySelector('main').textContent,
    }));
    check(`${name} shows the hostile room's title and author as text and runs nothing`,
          list.ran === undefined && list.elements === 0 &&
          list.text.includes('<script>window.ran=1</script>') &&
          list.text.includes('"><img src=x onerror=window.ran=1>'), JSON.stringify(list));
  }
  await page.goto(pageUrl(hostile, 'map.html'));
  const index = await page.evaluate(() => ({
    ran: window.ran, scripts: document.querySelectorAll('script').length,
    map: document.querySelector('svg') !== null,
    label: [...document.querySelectorAll('svg text')].some((t) => t.textContent.includes('<script>')),
  }));
  check('the map shows the hostile title as text and runs nothing',
        index.ran === undefined && index.scripts === 0 && index.map && index.label,
        JSON.stringify(index));
  await page.close();
}

// The pages of every site, each as [site, page].
async function everyPage() {
  const pages = [];
  // The sysop's private site too: its map's marks and legend, its notes.
  for (const site of [demo, 'demo-sysop-site', hostile]) {
    for (const name of await sitePages(path.join(args.sites, site))) pages.push([site, name]);
  }
  return pages;
}

// axe-core, the engine of the browsers' own accessibility tools, over
// every page: no violation of any impact.
async function checkAccessibility(browser, pages) {
  const page = await openPage(browser);
  for (const [site, name] of pages) {
    await page.goto(pageUrl(site, name));
    // Evaluated through the browser's own channel: the pages' policy runs no
    // script of theirs, and axe is none of theirs.
    const violations = await page.evaluate(async (source) => {
      // eslint-disable-next-line no-eval
      (0, eval)(source);
      const result = await window.axe.run(document, { resultTypes: ['violations'] });
      return result.violations.map((v) => `${v.id} (${v.impact}) on ${v.nodes.length}: ` +
        v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', '));
    }, axeSource);
    check(`axe finds no violation on ${site}/${name}`, violations.length === 0, violations.join('; '));
  }
  await page.close();
}

// A phone: 390 x 844 CSS px at three device pixels each, touch. With
// isMobile, a page too wide is zoomed out rather than scrolled, so the
// window's width and every box are checked as well as the document's.
async function checkPhone(browser, pages) {
  const page = await browser.newPage();
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  for (const [site, name] of pages) {
    await page.goto(pageUrl(site, name));
    const fit = await page.evaluate(() => {
      const scrolls = (e) => ['auto', 'scroll'].includes(getComputedStyle(e).overflowX);
      const inScroller = (e) => e.closest('.map') !== null;
      const wide = [...document.querySelectorAll('body *')]
        .filter((e) => !scrolls(e) && !inScroller(e) && e.clientWidth > 0 && e.scrollWidth > e.clientWidth)
        .map((e) => `${e.tagName.toLowerCase()}.${e.className}`);
      const small = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const parent = node.parentElement;
        if (!node.textContent.trim() || parent.closest('svg')) continue;
        const size = parseFloat(getComputedStyle(parent).fontSize);
        if (size < 14) small.push(`${size}px: ${node.textContent.trim().slice(0, 20)}`);
      }
      return { inner: window.innerWidth, scroll: document.documentElement.scrollWidth, wide, small };
    });
    check(`${site}/${name} fits a phone's width`,
          fit.inner === 390 && fit.scroll <= fit.inner && fit.wide.length === 0, JSON.stringify(fit));
    check(`${site}/${name} has no text below 14 px on a phone`, fit.small.length === 0,
          fit.small.slice(0, 3).join('; '));
  }
  // Room 1's title and author centre on the phone's width, each on a row of its own.
  await page.goto(pageUrl(demo, 'room1.html'));
  const header = await page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    const gaps = (selector) => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelector(selector));
      const text = range.getBoundingClientRect();
      const row = document.querySelector(selector).closest('h1, p').getBoundingClientRect();
      return [text.left - row.left, row.right - text.right];
    };
    return { title: gaps('.screen .title'), author: gaps('.screen .author'),
             below: box('.screen .title').top >= box('.screen .number').bottom - 1 };
  });
  const centred = ([left, right]) => left > 8 && Math.abs(left - right) <= 12;
  check('on a phone the title and author are centred', centred(header.title) &&
        centred(header.author) && header.below, JSON.stringify(header));
  // A line of words longer than the screen wraps at its blanks on a phone,
  // not also where the door's screen ran out of columns.
  await page.goto(pageUrl(hostile, 'room3.html'));
  const split = await page.evaluate(() => {
    const body = document.querySelector('.screen pre.body');
    const walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
    let text = '';
    const nodes = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      nodes.push([node, text.length]);
      text += node.textContent;
    }
    const at = (offset) => {
      const [node, start] = nodes.filter(([, begin]) => begin <= offset).pop();
      return [node, offset - start];
    };
    const rows = (from, to) => {
      const range = document.createRange();
      range.setStart(...at(from));
      range.setEnd(...at(to));
      return new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => r.top)).size;
    };
    const words = [...text.matchAll(/\S*w\s*o\s*r\s*d\S*/g)];
    return { words: words.length,
             split: words.filter((w) => rows(w.index, w.index + w[0].length) > 1).map((w) => w[0]) };
  });
  check('on a phone a long line of words wraps only at its blanks',
        split.words === 50 && split.split.length === 0, JSON.stringify(split));
  await page.close();
}

// The map page: labels that read at 100 % zoom, a scrolling container,
// and boxes that lead to their rooms.
async function checkMap(browser) {
  const page = await openPage(browser);
  // Reached from the contents, the map opens with the entrance in view.
  await page.goto(pageUrl(demo, 'index.html'));
  const mapLink = await page.$('main a[href^="map.html"]');
  await Promise.all([page.waitForNavigation(), mapLink.click()]);
  const entrance = await page.evaluate(() => {
    const view = document.querySelector('.map').getBoundingClientRect();
    const box = document.querySelector('svg g#room1 polygon').getBoundingClientRect();
    return { inView: box.left >= view.left && box.right <= view.right &&
                     box.top >= view.top && box.bottom <= view.bottom,
             view: [view.left, view.top, view.right, view.bottom],
             box: [box.left, box.top, box.right, box.bottom] };
  });
  check('the map opens with room 1\'s box in view', entrance.inView, JSON.stringify(entrance));
  const map = await page.evaluate(() => {
    const label = document.querySelector('svg g.node text');
    const shown = parseFloat(getComputedStyle(label).fontSize) * label.getScreenCTM().a;
    const box = document.querySelector('.map');
    const style = getComputedStyle(box);
    return { shown, overflow: [style.overflowX, style.overflowY],
             legend: document.querySelector('#legend') !== null,
             marks: document.querySelectorAll('svg .orphan, svg .above-count, svg .writing').length };
  });
  check('a map label shows at 11 px or more', map.shown >= 11, `${map.shown}`);
  check('the map scrolls both ways in its container',
        map.overflow.every((o) => o === 'auto'), map.overflow.join(' '));
  check('the callers\' map has no legend and no sysop marks', !map.legend && map.marks === 0,
        JSON.stringify(map));
  const box = await page.$('svg g#room2 a');
  if (!box) {
    check('room 2 has a box that links', false);
  } else {
    await Promise.all([page.waitForNavigation(), box.click()]);
    const at = path.basename(new URL(page.url()).pathname);
    check('clicking room 2\'s box leads to room2.html', at === 'room2.html', at);
  }
  await page.close();
}

const profile = mkdtempSync(path.join(tmpdir(), 'vak-chromium-'));
const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
               '--force-prefers-reduced-motion', '--font-render-hinting=none',
               // Containers often give /dev/shm only a few megabytes.
               '--disable-dev-shm-usage'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: args.chromium, headless: true,
                                         args: flags, ignoreDefaultArgs: ['--headless=new'] });
try {
  await checkColours(browser);
  await checkLinks(browser);
  await checkHostile(browser);
  await checkMap(browser);
  const pages = await everyPage();
  await checkAccessibility(browser, pages);
  await checkPhone(browser, pages);
} catch (error) {
  check('the browser test ran to its end', false, error.stack);
} finally {
  await browser.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
