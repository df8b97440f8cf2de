// The page opened from disk in Debian's Chromium, driven as a user drives
// it: every file it gives must be byte for byte what the native tamblor-cli
// of the same build writes. Needs TAMBLOR_PAGE (the built page) and
// TAMBLOR_CLI (the native program).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

import {
  bitmapFile, clearKeyColour, hideList, kIconHeights, nativeRun, picture, pngFile, random, randomSheet,
  randomSheetPictures, randomUnit,
} from './fixtures.mjs';

const pagePath = resolve(process.env.TAMBLOR_PAGE || '');
const cli = resolve(process.env.TAMBLOR_CLI || '');
const pageUrl = pathToFileURL(pagePath).href;
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: process.env.TAMBLOR_CHROMIUM || '/usr/lib/chromium/chromium',
    // No updates, no sync, no lookups of the browser's own: the page's
    // requests are the only ones.
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-default-apps'],
  });
});
after(async () => browser && browser.close());

// A fresh page, ready to use, of a context with options (viewport ...);
// every request it makes is kept in requests, every script error and every
// message the console shows as an error (a refusal of the page's
// Content-Security-Policy among them) in errors.
async function openPage(options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (shown) => {
    if (shown.type() === 'error') errors.push(shown.text());
  });
  const started = Date.now();
  await page.goto(pageUrl);
  await page.waitForSelector('html[data-ready="true"]');
  return { page, context, requests, errors, readyMs: Date.now() - started };
}

async function closePage({ context, requests, errors }) {
  await context.close();
  assert.deepEqual(errors, [], 'the page raised no script error and its policy refused nothing');
  // The page itself and data: URLs (its own inlined WebAssembly) only.
  assert.deepEqual(requests.filter((url) => url !== pageUrl && !url.startsWith('data:')), [],
    'the page requested nothing beyond itself');
}

const asUpload = (name, bytes) => ({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });

// Clicks button and returns the bytes of every download it starts, by name.
async function downloadsOf(page, button, count = 1) {
  const downloads = [];
  const arrived = new Promise((done) => {
    page.on('download', function take(download) {
      downloads.push(download);
      if (downloads.length === count) {
        page.off('download', take);
        done();
      }
    });
  });
  await page.click(button);
  await arrived;
  const files = {};
  for (const download of downloads) {
    const path = await download.path();
    files[download.suggestedFilename()] = readFileSync(path);
  }
  return files;
}

// Chooses the height and the hidden units, typed as the command line's list.
async function setOptions(page, height, hidden) {
  await page.selectOption('#cboHeight', String(height));
  await page.fill('#hide-list', hideList(hidden));
  await page.press('#hide-list', 'Enter');
}

const message = (page) => page.textContent('#message');

// The page reads chosen files asynchronously: sets files on input and waits
// until the page has shown what it made of them.
// (A function, not a text: the page's policy allows no eval of a text.)
async function choose(page, input, files) {
  const ids = ['message', 'convert-files', 'look-title-file', 'replace-files'];
  const shown = (named) => named.map((id) => document.getElementById(id).textContent).join('\u0000');
  const before = await page.evaluate(shown, ids);
  await page.setInputFiles(input, files);
  await page.waitForFunction(({ named, earlier }) => named.map((id) => document.getElementById(id).textContent)
    .join('\u0000') !== earlier, { named: ids, earlier: before });
}

describe('convert', () => {
  // Random sheets you have not seen: every height, masks in half of them,
  // hidden health bars at random.
  const cases = kIconHeights.flatMap((height, h) => [0, 1].map((m) => ({ height, withMask: m === 1, seed: 1000 + 10 * h + m })));
  for (const { height, withMask, seed } of cases) {
    test(`sheet ${seed}, height ${height}, ${withMask ? 'with' : 'without'} a mask`, async () => {
      const { sheet, mask } = randomSheet(seed);
      const next = random(seed);
      const hidden = Array.from({ length: 81 }, () => next(4) === 0);
      const inputs = { 'units.bmp': sheet, ...(withMask ? { 'units_mask.bmp': mask } : {}) };
      const args = ['convert', 'units.bmp', '--height', String(height)];
      if (hideList(hidden)) args.push('--hide', hideList(hidden));
      const expected = nativeRun(cli, inputs, args, ['Static.spr'])['Static.spr'];

      const opened = await openPage();
      const { page } = opened;
      await choose(page, '#sheet-input', Object.entries(inputs).map(([name, bytes]) => asUpload(name, bytes)));
      await setOptions(page, height, hidden);
      const files = await downloadsOf(page, '#cmdConvert');
      assert.ok(files['Static.spr'].equals(expected), 'the page wrote the native bytes');
      assert.match(await message(page), /^Static sprite file creation successful!/);
      await closePage(opened);
    });
  }

  test('a mask chosen on its own is used as the sheet\'s mask', async () => {
    const { sheet, mask } = randomSheet(77);
    const expected = nativeRun(cli, { 'Units.bmp': sheet, 'Units_mask.bmp': mask }, ['convert', 'Units.bmp'],
      ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#sheet-input', [asUpload('Units.bmp', sheet)]);
    await choose(page, '#mask-input', [asUpload('my mask.bmp', mask)]);
    assert.match(await page.textContent('#convert-files'), /Mask: my mask\.bmp, chosen on its own \(used as Units_mask\.bmp\)/);
    const files = await downloadsOf(page, '#cmdConvert');
    assert.ok(files['Static.spr'].equals(expected));
    await closePage(opened);
  });
});

describe('unpack, replace, template', () => {
  test('unpack, then convert the unpacked sheet: the same bytes', async () => {
    const { sheet, mask } = randomSheet(4242);
    const original = nativeRun(cli, { 'u.bmp': sheet, 'u_mask.bmp': mask },
      ['convert', 'u.bmp', '--height', '960', '--hide', '0,9,40-44,80'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('Static.spr', original)]);
    const unpacked = await downloadsOf(page, '#cmdUnpack', 2);
    assert.deepEqual(Object.keys(unpacked).sort(), ['Units.bmp', 'Units_mask.bmp']);
    assert.equal(await page.inputValue('#cboHeight'), '960');
    assert.equal(await page.isChecked('#chkShield-41'), true);
    assert.equal(await page.isChecked('#chkShield-1'), false);
    // Convert takes the unpacked files as they are, with the boxes unpack set.
    const rebuilt = await downloadsOf(page, '#cmdConvert');
    assert.ok(rebuilt['Static.spr'].equals(original), 'unpack then convert gives the file back');
    // And so does the native program on the downloaded files.
    const native = nativeRun(cli, unpacked, ['convert', 'Units.bmp', '--height', '960', '--hide', '0,9,40-44,80'],
      ['Static.spr'])['Static.spr'];
    assert.ok(native.equals(original));
    await closePage(opened);
  });

  // health: the page's choice, 'keep' by default; height: null for "the file's".
  // hidden: the units the sprite file was converted with hidden, at 1024.
  const replaceCases = [
    { index: 0, health: 'keep', height: null, withMask: true, hidden: null },
    { index: 40, health: 'hide', height: 1024, withMask: false, hidden: null },
    { index: 80, health: 'hide', height: 512, withMask: true, hidden: null },
    { index: 40, health: 'keep', height: null, withMask: false, hidden: '36-44' },
    { index: 36, health: 'show', height: null, withMask: true, hidden: '36-44' },
    { index: 0, health: 'hide', height: null, withMask: false, hidden: '36-44' },
  ];
  for (const { index, health, height, withMask, hidden } of replaceCases) {
    const named = `replace unit ${index}: health bar ${health}${height ? ` at ${height}` : ''}` +
      `${hidden ? `, units ${hidden} hidden` : ''}${withMask ? ', with a mask' : ''}`;
    test(named, async () => {
      const { sheet } = randomSheet(900 + index);
      const convertArgs = ['convert', 'u.bmp', ...(hidden ? ['--height', '1024', '--hide', hidden] : [])];
      const spriteFile = nativeRun(cli, { 'u.bmp': sheet }, convertArgs, ['Static.spr'])['Static.spr'];
      const { unit, mask } = randomUnit(index);
      const pictures = { 'unit.bmp': unit, ...(withMask ? { 'unit_mask.bmp': mask } : {}) };
      const args = ['replace', 'Static.spr', String(index), 'unit.bmp', '--backup', 'replace'];
      if (health !== 'keep') args.push(`--${health}`);
      if (height) args.push('--height', String(height));
      const expected = nativeRun(cli, { 'Static.spr': spriteFile, ...pictures }, args, ['Static.spr'])['Static.spr'];

      const opened = await openPage();
      const { page } = opened;
      await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
      await page.click(`#units button:nth-child(${index + 1})`);
      await choose(page, '#picture-input', Object.entries(pictures).map(([name, bytes]) => asUpload(name, bytes)));
      assert.equal(await page.inputValue('#replace-health'), 'keep', 'the file decides by default');
      assert.equal(await page.inputValue('#replace-height'), 'file');
      await page.selectOption('#replace-health', health);
      await page.selectOption('#replace-height', height ? String(height) : 'file');
      const files = await downloadsOf(page, '#cmdReplace');
      assert.ok(files['Static.spr'].equals(expected), 'the page replaced as the native program does');
      const hiddenAfter = health === 'hide' || (health === 'keep' && hidden !== null);
      assert.match(await message(page), new RegExp(`^Unit ${index} \\(cell row \\d, column \\d\\)[^\\n]*\\n` +
        (hiddenAfter ? `Its health bar is hidden \\(unit icon height ${height || (hidden ? 1024 : 768)}\\)` : 'Its health bar is shown')));
      await closePage(opened);
    });
  }

  test('template: the native blank sheet', async () => {
    const expected = nativeRun(cli, {}, ['template', 'Units.bmp'], ['Units.bmp'])['Units.bmp'];
    const opened = await openPage();
    const files = await downloadsOf(opened.page, '#cmdTemplate');
    assert.ok(files['Units.bmp'].equals(expected));
    await closePage(opened);
  });
});

describe('errors', () => {
  const sheet = () => randomSheet(5).sheet;
  const cases = [
    { name: 'a 24-bit bitmap named .png', files: () => [asUpload('units.png', sheet())],
      text: 'units.png caused an error (#518):', hint: ['a 24-bit bitmap: rename it to end in .bmp, as units.bmp'] },
    { name: 'a 32-bit bitmap', files: () => [asUpload('units.bmp', bitmapFile(picture(586, 586), 32))],
      text: 'units.bmp caused an error (#514):\nNot a true color bitmap',
      hint: ['the bitmap has 32 bits per pixel', 'or let the page write it as a 24-bit bitmap: press "Make a 24-bit sheet" below'] },
    { name: 'a sheet too small', files: () => [asUpload('units.bmp', bitmapFile(picture(100, 100)))],
      text: 'units.bmp caused an error (#517):', hint: ['the picture is 100 x 100 pixels'] },
    { name: 'not a bitmap at all', files: () => [asUpload('units.bmp', Buffer.from('hello'))],
      text: 'units.bmp caused an error (#', hint: ['the file holds text (it starts "hello")'] },
    { name: 'text that starts with BM', files: () => [asUpload('units.bmp', Buffer.from('BM units, drawn later\n'))],
      text: 'units.bmp caused an error (#', hint: ['the file holds text (it starts "BM units, drawn later")'] },
  ];
  for (const { name, files, text, hint } of cases) {
    test(`convert: ${name}`, async () => {
      const opened = await openPage();
      const { page } = opened;
      await choose(page, '#sheet-input', files());
      await page.click('#cmdConvert');
      assert.ok((await message(page)).startsWith(text), await message(page));
      assert.equal(await page.getAttribute('#message', 'class'), 'error');
      // The hint, under the error's text.
      const shownHint = await page.textContent('#message .message-hint');
      for (const part of hint) assert.ok(shownHint.includes(part), shownHint);
      assert.equal(await page.locator('#downloads li').count(), 0, 'nothing to download');
      await closePage(opened);
    });
  }

  test('replace: a mask of another size', async () => {
    const spriteFile = nativeRun(cli, { 'u.bmp': sheet() }, ['convert', 'u.bmp'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
    await page.click('#units button:nth-child(3)');
    await choose(page, '#picture-input', [asUpload('unit.bmp', randomUnit(1).unit),
      asUpload('unit_mask.bmp', bitmapFile(picture(32, 64)))]);
    await page.click('#cmdReplace');
    assert.match(await message(page), /caused an error \(#516\):\nImage and mask dimensions don't match/);
    await closePage(opened);
  });

  test('replace: a height that disagrees with the file\'s hidden units', async () => {
    const spriteFile = nativeRun(cli, { 'u.bmp': sheet() }, ['convert', 'u.bmp', '--height', '1024', '--hide', '36-44'],
      ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
    await page.click('#units button:nth-child(1)');
    await choose(page, '#picture-input', [asUpload('unit.bmp', randomUnit(1).unit)]);
    await page.selectOption('#replace-health', 'hide');
    await page.selectOption('#replace-height', '512');
    await page.click('#cmdReplace');
    assert.match(await message(page), /Static\.spr caused an error \(#520\):\n.*units 36-44 are hidden at 1024.*Hide it at 1024, or show it\./s);
    assert.equal(await page.locator('#downloads li').count(), 0, 'nothing to download');
    await closePage(opened);
  });

  test('look: a damaged sprite file', async () => {
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('Static.spr', Buffer.alloc(40, 7))]);
    assert.equal(await message(page), 'Static.spr caused an error (#515):\nInvalid sprite file');
    await closePage(opened);
  });

  test('look: a sheet is checked and its findings marked on its cells', async () => {
    const units = picture(586, 586, [128, 128, 128]);
    for (let y = 0; y < 586; ++y) {
      for (let x = 0; x < 586; ++x) {
        if (x % 65 !== 0 && y % 65 !== 0) units.pixels[y * 586 + x] = [255, 0, 255];
      }
    }
    units.pixels[(65 + 10) * 586 + 65 + 10] = [250, 2, 250]; // near magenta in unit 10
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('units.bmp', bitmapFile(units))]);
    assert.equal(await page.locator('#units button.finding').count(), 1);
    assert.equal(await page.getAttribute('#units button:nth-child(11)', 'aria-label'),
      'Unit 10: cell row 1, column 1, with findings');
    assert.match(await page.textContent('#findings'), /error: unit 10 \(row 1, column 1\): 1 pixel of magenta/);
    assert.equal(await message(page), 'units.bmp: 1 error, 0 notes.');
    await closePage(opened);
  });
});

// The file chooser that pressing key opens. Chromium drops a chooser asked
// for while it is still busy with the page's start on a loaded machine, so
// the key is pressed again, up to three times.
async function fileChooserFromKey(page, key) {
  for (let attempt = 1; ; ++attempt) {
    try {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser', { timeout: 5000 }), page.keyboard.press(key)]);
      return chooser;
    } catch (failure) {
      if (attempt === 3) throw failure;
    }
  }
}

// A picture Convert refuses for its format, that to-bmp reads: the page
// offers "Make a 24-bit sheet" under the hint, which names it rather than
// the command line, and the sheet it makes is the native to-bmp's and
// converts into the native Static.spr.
describe('a picture in another format', () => {
  const { sheet, mask } = randomSheetPictures(31);
  const cases = [
    { name: 'a PNG sheet', inputs: { 'units.png': pngFile(sheet, clearKeyColour(sheet)) }, refused: 'units.png',
      error: 'units.png caused an error (#518):', made: 'units.bmp', as: 'units sheet',
      native: (made) => ({ 'units.bmp': made }) },
    { name: 'a 32-bit mask', inputs: { 'units.bmp': bitmapFile(sheet), 'units_mask.bmp': bitmapFile(mask, 32) },
      refused: 'units_mask.bmp', error: 'units_mask.bmp caused an error (#514):', made: 'units-24bit_mask.bmp',
      as: 'mask', native: (made) => ({ 'units.bmp': bitmapFile(sheet), 'units_mask.bmp': made }) },
  ];
  for (const { name, inputs, refused, error, made, as, native } of cases) {
    test(`${name}: "Make a 24-bit sheet", then Convert: the native to-bmp and convert`, async () => {
      const nativeMade = nativeRun(cli, inputs, ['to-bmp', refused, made], [made])[made];
      const expected = nativeRun(cli, native(nativeMade), ['convert', 'units.bmp'], ['Static.spr'])['Static.spr'];

      const opened = await openPage();
      const { page } = opened;
      await choose(page, '#sheet-input', Object.entries(inputs).map(([file, bytes]) => asUpload(file, bytes)));
      await page.click('#cmdConvert');
      assert.ok((await message(page)).startsWith(error), await message(page));
      const hint = await page.textContent('#message .message-hint');
      assert.ok(hint.endsWith('; or let the page write it as a 24-bit bitmap: press "Make a 24-bit sheet" below'), hint);
      assert.ok(!hint.includes('tamblor-cli'), hint);
      assert.equal(await page.textContent('#cmdMakeSheet'), 'Make a 24-bit sheet');

      const files = await downloadsOf(page, '#cmdMakeSheet');
      assert.deepEqual(Object.keys(files), [made]);
      assert.ok(files[made].equals(nativeMade), 'the page made the native to-bmp bytes');
      assert.match(await message(page), new RegExp(`${made} is in Convert above as the ${as}: press Convert.`));
      assert.equal(await page.evaluate(() => document.activeElement.id), 'cmdConvert');

      const converted = await downloadsOf(page, '#cmdConvert');
      assert.ok(converted['Static.spr'].equals(expected), 'the page converted into the native bytes');
      await closePage(opened);
    });
  }
});

describe('keyboard and accessibility', () => {
  test('a conversion with the keyboard alone', async () => {
    const { sheet } = randomSheet(31337);
    const expected = nativeRun(cli, { 'units.bmp': sheet }, ['convert', 'units.bmp', '--height', '832', '--hide', '1'],
      ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await page.keyboard.press('Tab'); // the sheet's file input comes first
    assert.equal(await page.evaluate(() => document.activeElement.id), 'sheet-input');
    await page.bringToFront(); // a page in the background opens no file chooser
    const chooser = await fileChooserFromKey(page, 'Space');
    await chooser.setFiles([asUpload('units.bmp', sheet)]);
    await page.waitForFunction(() => !document.getElementById('cmdConvert').disabled);
    await page.keyboard.press('Tab'); // the mask's input
    await page.keyboard.press('Tab'); // the boxes: one stop, at box 0
    assert.equal(await page.evaluate(() => document.activeElement.id), 'chkShield-0');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'chkShield-1');
    await page.keyboard.press('Space');
    assert.equal(await page.inputValue('#hide-list'), '1', 'the list follows the boxes');
    await page.keyboard.press('Tab'); // the list
    await page.keyboard.press('Tab'); // the height
    assert.equal(await page.evaluate(() => document.activeElement.id), 'cboHeight');
    await page.keyboard.press('ArrowDown'); // 768 to 832
    assert.equal(await page.inputValue('#cboHeight'), '832');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'cmdConvert');
    const downloaded = new Promise((done) => page.once('download', done));
    await page.keyboard.press('Enter');
    const file = readFileSync(await (await downloaded).path());
    assert.ok(file.equals(expected));
    await closePage(opened);
  });

  test('the units of a sprite file are reached with the arrow keys', async () => {
    const spriteFile = nativeRun(cli, { 'u.bmp': randomSheet(8).sheet }, ['convert', 'u.bmp'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
    await page.focus('#units button:nth-child(1)');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Unit 10: cell row 1, column 1');
    assert.match(await page.textContent('#unit-summary'),
      /^Unit 10: cell row 1, column 1\n(Drawn \d+ × \d+ pixels, from \d+ to \d+ across and \d+ to \d+ down in its 64 × 64 cell\.|Nothing drawn: the cell is empty\.)\nHealth bar shown\./);
    // The file's figures wait behind a toggle.
    assert.equal(await page.isVisible('#unit-file'), false);
    assert.match(await page.textContent('#unit-file'), /Record data: [\d,]+ bytes at position [\d,]+\./);
    await page.keyboard.press('Enter');
    assert.match(await page.textContent('#replace-unit'), /Unit 10: cell row 1, column 1/);
    await closePage(opened);
  });

  test('axe-core finds no violation, empty and with a sprite file shown', async () => {
    const spriteFile = nativeRun(cli, { 'u.bmp': randomSheet(9).sheet }, ['convert', 'u.bmp'], ['Static.spr'])['Static.spr'];
    // axe-core comes in as a script of its own, which the page's policy
    // would refuse.
    const opened = await openPage({ bypassCSP: true });
    const { page } = opened;
    await page.addScriptTag({ content: axeSource });
    const check = async () => (await page.evaluate(() => window.axe.run(document))).violations
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
    assert.deepEqual(await check(), []);
    await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
    await page.click('#units button:nth-child(5)');
    assert.deepEqual(await check(), []);
    // The mask question, a refused list and the legend of a checked sheet.
    const { sheet, mask } = randomSheet(10);
    await choose(page, '#sheet-input', [asUpload('a.bmp', sheet), asUpload('b.bmp', mask)]);
    await page.fill('#hide-list', '99');
    await page.press('#hide-list', 'Enter');
    await choose(page, '#look-input', [asUpload('a.bmp', sheet)]);
    assert.deepEqual(await check(), []);
    await closePage(opened);
  });
});

describe('locked down', () => {
  test('a policy without unsafe-inline or unsafe-eval, under which a conversion runs', async () => {
    const opened = await openPage();
    const { page } = opened;
    const policy = await page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
    assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|@/);
    assert.match(policy, /script-src 'sha256-[A-Za-z0-9+/]{43}=' 'sha256-[A-Za-z0-9+/]{43}=' 'wasm-unsafe-eval';/);
    assert.match(policy, /style-src 'sha256-[A-Za-z0-9+/]{43}=';/);
    const { sheet } = randomSheet(55);
    await choose(page, '#sheet-input', [asUpload('units.bmp', sheet)]);
    const files = await downloadsOf(page, '#cmdConvert');
    assert.ok(files['Static.spr'].equals(nativeRun(cli, { 'units.bmp': sheet }, ['convert', 'units.bmp'], ['Static.spr'])['Static.spr']));
    // closePage fails on any refusal the console reported.
    await closePage(opened);
  });

  test('no global hook reaches the commands', async () => {
    const opened = await openPage();
    const globals = await opened.page.evaluate(() => ({
      hook: typeof window.tamblorCommands,
      module: typeof window.TamblorModule,
      found: Object.keys(window).filter((name) => /tamblor/i.test(name) && name !== 'TamblorModule'),
    }));
    assert.deepEqual(globals, { hook: 'undefined', module: 'function', found: [] });
    await closePage(opened);
  });

  test('a read that finishes after a later one began is dropped', async () => {
    const opened = await openPage();
    const { page } = opened;
    // The first file is read slowly, so that the second one's read ends first.
    await page.evaluate(() => {
      const read = File.prototype.arrayBuffer;
      File.prototype.arrayBuffer = function slowly() {
        const bytes = read.call(this);
        return this.name === 'first.bmp' ? new Promise((done) => setTimeout(() => done(bytes), 1000)) : bytes;
      };
    });
    const first = asUpload('first.bmp', randomSheet(70).sheet);
    const second = asUpload('second.bmp', randomSheet(71).sheet);
    await page.setInputFiles('#sheet-input', [first]);
    await page.setInputFiles('#sheet-input', [second]);
    await page.waitForFunction(() => document.getElementById('convert-files').textContent.includes('second.bmp'));
    await page.waitForTimeout(1500); // past the first read's end
    assert.match(await page.textContent('#convert-files'), /^Units sheet: second\.bmp\n/);
    await closePage(opened);
  });

  test('every input and button is disabled until the commands are ready', async () => {
    // Without scripts the page stays as it is before the module is ready.
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(pageUrl);
    const live = await page.evaluate(() => Array.from(document.querySelectorAll('input[type="file"], button'))
      .filter((control) => !control.disabled).map((control) => control.id));
    assert.deepEqual(live, []);
    await context.close();
  });
});

describe('every screen', () => {
  for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 800 }]) {
    for (const scale of ['1', '2']) {
      test(`${viewport.width} × ${viewport.height}, drawn at ${scale}×: nothing scrolls sideways`, async () => {
        const spriteFile = nativeRun(cli, { 'u.bmp': randomSheet(12).sheet }, ['convert', 'u.bmp'], ['Static.spr'])['Static.spr'];
        const opened = await openPage({ viewport });
        const { page } = opened;
        const sideways = () => page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
        assert.ok(await sideways() <= 0, 'empty');
        await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
        await page.check(`input[name="scale"][value="${scale}"]`);
        assert.ok(await sideways() <= 0, 'with a sprite file drawn');
        // The drawing takes the width there is, up to its own size, and stays square.
        const box = await page.locator('#picture').boundingBox();
        const room = await page.evaluate(() => document.getElementById('sheet-view').parentElement.clientWidth);
        assert.ok(Math.abs(box.width - Math.min(586 * Number(scale), room)) <= 1, `${box.width} wide in ${room}`);
        assert.ok(Math.abs(box.width - box.height) <= 1);
        assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('picture')).imageRendering), 'pixelated');
        await closePage(opened);
      });
    }
  }

  test('on a touch screen every box is at least 24 × 24', async () => {
    const opened = await openPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    const { page } = opened;
    const sizes = await page.evaluate(() => Array.from(document.querySelectorAll('#shield-grid input'))
      .map((box) => box.getBoundingClientRect()).map(({ width, height }) => Math.min(width, height)));
    assert.equal(sizes.length, 81);
    assert.ok(sizes.every((side) => side >= 24), `smallest ${Math.min(...sizes)}`);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth));
    await closePage(opened);
  });
});

describe('the health-bar boxes by keyboard and as a list', () => {
  const focused = (page) => page.evaluate(() => document.activeElement.id);
  const ticked = (page) => page.evaluate(() => Array.from({ length: 81 }, (_, i) => i)
    .filter((i) => document.getElementById(`chkShield-${i}`).checked));

  test('arrow keys move as on the sheet, Home and End to the ends, Space ticks', async () => {
    const opened = await openPage();
    const { page } = opened;
    await page.focus('#chkShield-0');
    const moves = [
      ['ArrowLeft', 0], ['ArrowUp', 0], ['ArrowRight', 1], ['ArrowDown', 10], ['ArrowDown', 19],
      ['End', 80], ['ArrowRight', 80], ['ArrowDown', 80], ['ArrowUp', 71], ['ArrowLeft', 70], ['Home', 0],
    ];
    for (const [key, unit] of moves) {
      await page.keyboard.press(key);
      assert.equal(await focused(page), `chkShield-${unit}`, `after ${key}`);
    }
    await page.keyboard.press('End');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Space');
    assert.deepEqual(await ticked(page), [79, 80]);
    assert.equal(await page.inputValue('#hide-list'), '79-80');
    // One Tab stop: the box last reached; Shift+Tab comes back to it.
    assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#shield-grid input'))
      .filter((box) => box.tabIndex === 0).map((box) => box.id)), ['chkShield-79']);
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'hide-list');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'chkShield-79');
    // Convert, live once there is a sheet, from the first box in three presses.
    await choose(page, '#sheet-input', [asUpload('units.bmp', randomSheet(6).sheet)]);
    await page.focus('#chkShield-0');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'cmdConvert');
    await closePage(opened);
  });

  test('the boxes and the list field are named', async () => {
    const opened = await openPage();
    const { page } = opened;
    assert.equal(await page.getAttribute('#shield-grid', 'role'), 'group');
    assert.equal(await page.locator('#shield-grid').getAttribute('aria-labelledby'), 'shield-legend');
    assert.match(await page.textContent('#shield-legend'), /Hide health bar for the following units/);
    assert.equal(await page.getAttribute('#chkShield-40', 'aria-label'), 'Unit 40: cell row 4, column 4');
    assert.match(await page.textContent('label[for="hide-list"]'), /36-44, 50/);
    await closePage(opened);
  });

  const lists = [
    { text: '36-44, 50', ticks: [36, 37, 38, 39, 40, 41, 42, 43, 44, 50], shown: '36-44, 50' },
    { text: '0,9,40', ticks: [0, 9, 40], shown: '0, 9, 40' },
    { text: '', ticks: [], shown: '' },
    { text: '80,79,78', ticks: [78, 79, 80], shown: '78-80' },
  ];
  for (const { text, ticks, shown } of lists) {
    test(`the list "${text}" ticks its boxes`, async () => {
      const opened = await openPage();
      const { page } = opened;
      await page.check('#chkShield-5'); // cleared by the list
      await page.fill('#hide-list', text);
      await page.press('#hide-list', 'Tab');
      assert.deepEqual(await ticked(page), ticks);
      assert.equal(await page.textContent('#hide-list-error'), '');
      assert.equal(await page.getAttribute('#hide-list', 'aria-invalid'), 'false');
      await page.focus('#chkShield-0');
      await page.keyboard.press('Space');
      await page.keyboard.press('Space'); // back as it was: the list says it the command line's way
      assert.equal(await page.inputValue('#hide-list'), shown);
      await closePage(opened);
    });
  }

  for (const text of ['81', '3-', '44-36', 'x', '1;2', ' 5']) {
    test(`the list "${text}" is refused next to the field and ticks nothing`, async () => {
      const opened = await openPage();
      const { page } = opened;
      await page.check('#chkShield-7');
      await page.fill('#hide-list', text);
      await page.press('#hide-list', 'Enter');
      assert.deepEqual(await ticked(page), [7], 'the boxes stay as they were');
      assert.match(await page.textContent('#hide-list-error'), /^--hide: expected unit numbers 0 to 80 in decimal digits, with ranges, e\.g\. 0,9,40-44, got /);
      assert.equal(await page.getAttribute('#hide-list', 'aria-invalid'), 'true');
      await closePage(opened);
    });
  }

  test('Convert refuses while the list is wrong', async () => {
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#sheet-input', [asUpload('units.bmp', randomSheet(3).sheet)]);
    await page.fill('#hide-list', '1-99');
    await page.click('#cmdConvert');
    assert.match(await message(page), /^--hide: expected unit numbers/);
    assert.equal(await page.locator('#downloads li').count(), 0);
    await closePage(opened);
  });
});

describe('in use', () => {
  test('the message sits in the flow, never over the drawing', async () => {
    const opened = await openPage({ viewport: { width: 390, height: 844 } });
    const { page } = opened;
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('message')).position), 'static');
    await closePage(opened);
  });

  test('a new file in "Look at" clears the results of the one before, also when it is bad', async () => {
    const spriteFile = nativeRun(cli, { 'u.bmp': randomSheet(21).sheet }, ['convert', 'u.bmp'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
    await page.focus('#units button:nth-child(3)');
    assert.equal(await page.isVisible('#sheet-view'), true);
    assert.equal(await page.isVisible('#legend'), true);
    assert.notEqual(await page.textContent('#unit-summary'), '');
    await choose(page, '#look-input', [asUpload('Other.spr', Buffer.alloc(40, 7))]);
    assert.equal(await message(page), 'Other.spr caused an error (#515):\nInvalid sprite file');
    assert.equal(await page.isVisible('#sheet-view'), false);
    assert.equal(await page.isVisible('#legend'), false);
    assert.equal(await page.textContent('#unit-summary'), '');
    assert.equal(await page.textContent('#look-title-file'), 'Nothing to look at yet.');
    assert.equal(await page.isDisabled('#cmdUnpack'), true);
    await closePage(opened);
  });

  test('the legend explains the drawing\'s colours with the drawing\'s own', async () => {
    const spriteFile = nativeRun(cli, { 'u.bmp': randomSheet(22).sheet }, ['convert', 'u.bmp', '--hide', '3'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
    const legend = (await page.textContent('#legend')).replace(/\s+/g, ' ');
    assert.match(legend, /health bar is hidden/);
    assert.match(legend, /Checkerboard/);
    // The orange corner of unit 3 is drawn in the colour its legend shows.
    const [drawn, swatch] = await page.evaluate(() => {
      const canvas = document.getElementById('picture');
      const x = 1 + 65 * 3 + 63;
      const pixel = canvas.getContext('2d').getImageData(x, 1, 1, 1).data;
      return [`rgb(${pixel[0]}, ${pixel[1]}, ${pixel[2]})`,
        getComputedStyle(document.querySelector('.swatch[data-colour="tallMarker"]')).backgroundColor];
    });
    assert.equal(drawn, swatch);
    await page.check('#show-mask');
    assert.equal(await page.isVisible('.swatch[data-colour="maskTint"]'), true);
    await closePage(opened);
  });

  test('a new sheet clears the last conversion\'s message and downloads', async () => {
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#sheet-input', [asUpload('units.bmp', randomSheet(4).sheet)]);
    await downloadsOf(page, '#cmdConvert');
    await choose(page, '#sheet-input', [asUpload('other.bmp', randomSheet(5).sheet)]);
    assert.equal(await message(page), '');
    assert.equal(await page.locator('#downloads li').count(), 0);
    await closePage(opened);
  });
});

describe('a sheet and its mask chosen together', () => {
  test('paired by the mask rule, in either order', async () => {
    const { sheet, mask } = randomSheet(61);
    const expected = nativeRun(cli, { 'Units.bmp': sheet, 'Units_mask.bmp': mask }, ['convert', 'Units.bmp'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#sheet-input', [asUpload('Units_mask.bmp', mask), asUpload('Units.bmp', sheet)]);
    assert.equal(await page.isVisible('#mask-question'), false);
    assert.match(await page.textContent('#convert-files'), /^Units sheet: Units\.bmp\nMask: Units_mask\.bmp$/);
    const files = await downloadsOf(page, '#cmdConvert');
    assert.ok(files['Static.spr'].equals(expected));
    await closePage(opened);
  });

  test('otherwise the page asks which is the mask', async () => {
    const { sheet, mask } = randomSheet(62);
    const expected = nativeRun(cli, { 'units.bmp': sheet, 'units_mask.bmp': mask }, ['convert', 'units.bmp'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#sheet-input', [asUpload('units.bmp', sheet), asUpload('mask.bmp', mask)]);
    assert.equal(await page.isVisible('#mask-question'), true);
    assert.equal(await page.isDisabled('#cmdConvert'), true, 'nothing converts until the user says');
    await page.getByLabel('mask.bmp', { exact: true }).check();
    assert.equal(await page.isVisible('#mask-question'), false);
    assert.match(await page.textContent('#convert-files'), /Mask: mask\.bmp/);
    const files = await downloadsOf(page, '#cmdConvert');
    assert.ok(files['Static.spr'].equals(expected), 'the chosen mask was used');
    await closePage(opened);
  });
});

describe('a sheet or a picture and its mask, not named by the rule, in "Look at" and "Replace"', () => {
  test('"Look at" asks which is the mask and checks the sheet with it', async () => {
    const { sheet, mask } = randomSheet(63);
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('units.bmp', sheet), asUpload('mask.bmp', mask)]);
    assert.equal(await page.isVisible('#look-mask-question'), true);
    assert.equal(await page.isVisible('#sheet-view'), false, 'nothing checked until the user says');
    await page.locator('#look-mask-question').getByLabel('mask.bmp', { exact: true }).check();
    assert.equal(await page.isVisible('#look-mask-question'), false);
    assert.match(await page.textContent('#look-title-file'), /^units\.bmp, mask units_mask\.bmp: /);
    await closePage(opened);
  });

  test('"Replace" asks which is the mask, or that none is', async () => {
    const spriteFile = nativeRun(cli, { 'u.bmp': randomSheet(64).sheet }, ['convert', 'u.bmp'], ['Static.spr'])['Static.spr'];
    const { unit, mask } = randomUnit(64);
    const opened = await openPage();
    const { page } = opened;
    await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
    await page.click('#units button:nth-child(5)');
    await choose(page, '#picture-input', [asUpload('knight.bmp', unit), asUpload('outline.bmp', mask)]);
    assert.equal(await page.isVisible('#picture-mask-question'), true);
    assert.equal(await page.isDisabled('#cmdReplace'), true);
    await page.locator('#picture-mask-question').getByLabel('None of them', { exact: false }).check();
    assert.equal(await page.textContent('#replace-files'), 'Picture: knight.bmp\nMask: none (a mask would be knight_mask.bmp)');
    assert.equal(await page.isDisabled('#cmdReplace'), false);
    await closePage(opened);
  });
});

describe('the sample', () => {
  test('"Try the sample" makes the packaged sample, which converts as the native program converts it', async () => {
    // The native tool that draws the packaged pair, beside tamblor-cli in the build.
    const tool = resolve(cli, '../../../tools/sample-sheet/tamblor-sample-sheet');
    const folder = mkdtempSync(join(tmpdir(), 'tamblor-sample-'));
    let shipped;
    try {
      execFileSync(tool, [folder]);
      shipped = { 'units.bmp': readFileSync(join(folder, 'units.bmp')), 'units_mask.bmp': readFileSync(join(folder, 'units_mask.bmp')) };
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    const expected = nativeRun(cli, shipped, ['convert', 'units.bmp'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await page.click('#cmdSample');
    assert.match(await page.textContent('#convert-files'), /^Units sheet: units\.bmp\nMask: units_mask\.bmp$/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'cmdConvert');
    // The pair is offered as it is, to open in an editor.
    const offered = {};
    for (const link of await page.locator('#downloads a').all()) {
      const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
      offered[download.suggestedFilename()] = readFileSync(await download.path());
    }
    assert.deepEqual(Object.keys(offered).sort(), ['units.bmp', 'units_mask.bmp']);
    assert.ok(offered['units.bmp'].equals(shipped['units.bmp']), 'the packaged sheet, byte for byte');
    assert.ok(offered['units_mask.bmp'].equals(shipped['units_mask.bmp']), 'the packaged mask, byte for byte');
    const files = await downloadsOf(page, '#cmdConvert');
    assert.ok(files['Static.spr'].equals(expected));
    await closePage(opened);
  });
});

describe('memory', () => {
  // Every command, over and over, in a module of the page's own making: each
  // run must free every file it staged, wrote and read back (the previous
  // Static.spr that replace and convert write over among them), so the
  // WebAssembly memory keeps its size and the script's memory, file bytes
  // included, stays where it was, as the browser's debugging protocol counts
  // it after a garbage collection.
  test('stays flat over hundreds of runs of the commands', async () => {
    const opened = await openPage();
    const { page } = opened;
    const devTools = await opened.context.newCDPSession(page);
    const { sheet, mask } = randomSheet(606);
    const { unit, mask: unitMask } = randomUnit(606);
    const png = pngFile(picture(64, 64, [0, 128, 255]), (x) => x < 8);
    // A function in the page that runs rounds of every command and returns
    // the size of the WebAssembly memory. (The files travel as base64: an
    // array of a million numbers takes seconds to pass.)
    const rounds = await page.evaluateHandle(async (inputs) => {
      const file = (name, base64) => ({ name, bytes: Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)) });
      const commands = await window.TamblorModule();
      const sheets = [file('units.bmp', inputs.sheet), file('units_mask.bmp', inputs.mask)];
      const picture = file('unit.bmp', inputs.unit);
      const pictureMask = file('unit_mask.bmp', inputs.unitMask);
      const png = file('unit.png', inputs.png);
      const shown = Array(81).fill(false);
      const succeeded = (result) => {
        if (result.outcome !== 'succeeded') throw new Error(result.messages.map((message) => message.text).join('\n'));
        return result;
      };
      let spriteFile = succeeded(commands.convert(sheets, 'units.bmp', 768, shown)).files[0];
      return (count) => {
        for (let round = 0; round < count; ++round) {
          succeeded(commands.convert(sheets, 'units.bmp', 768, shown));
          succeeded(commands.convert([...sheets, spriteFile], 'units.bmp', 768, shown));
          spriteFile = succeeded(commands.replace(spriteFile, round % 81, picture, pictureMask, null, null)).files[0];
          // A sheet is no unit picture: refused.
          assert(commands.replace(spriteFile, 0, sheets[0], null, null, null).outcome === 'failed');
          succeeded(commands.unpack(spriteFile));
          succeeded(commands.template());
          succeeded(commands.sample());
          succeeded(commands.toBmp(png, false));
          assert(!commands.viewSpriteFile(spriteFile, true).error);
          assert(!commands.viewSheet(sheets, 'units.bmp').error);
        }
        return commands.HEAP8.buffer.byteLength;
      };
      function assert(holds) {
        if (!holds) throw new Error('a run did not end as it should');
      }
    }, Object.fromEntries(Object.entries({ sheet, mask, unit, unitMask, png })
      .map(([name, bytes]) => [name, Buffer.from(bytes).toString('base64')])));
    const measure = async (count) => {
      const wasm = await rounds.evaluate((run, times) => run(times), count);
      await devTools.send('HeapProfiler.collectGarbage');
      const { usedSize, backingStorageSize } = await devTools.send('Runtime.getHeapUsage');
      return { wasm, script: usedSize, fileBytes: backingStorageSize };
    };
    const started = await measure(2); // past what a first run sets up once
    // 200 runs: a file kept by each run of one command would be 5 MiB and more.
    const ended = await measure(20);
    const mebibyte = 1 << 20;
    assert.equal(ended.wasm, started.wasm, 'the WebAssembly memory kept its size');
    assert.ok(ended.fileBytes - started.fileBytes < 2 * mebibyte,
      `file bytes kept: ${started.fileBytes} before, ${ended.fileBytes} after`);
    assert.ok(ended.script - started.script < 2 * mebibyte,
      `script memory: ${started.script} before, ${ended.script} after`);
    await rounds.dispose();
    await closePage(opened);
  });
});

describe('speed', () => {
  // Printed, not asserted: the page's start and a conversion in the page
  // against the native program's on the same sheet.
  test('benchmark', async () => {
    const runs = 10;
    const { sheet, mask } = randomSheet(2024);
    const folder = mkdtempSync(join(tmpdir(), 'tamblor-bench-'));
    let native = Infinity;
    try {
      writeFileSync(join(folder, 'units.bmp'), sheet);
      writeFileSync(join(folder, 'units_mask.bmp'), mask);
      for (let i = 0; i < runs; ++i) {
        const started = process.hrtime.bigint();
        execFileSync(cli, ['convert', 'units.bmp', '--backup', 'replace'], { cwd: folder, stdio: 'ignore' });
        native = Math.min(native, Number(process.hrtime.bigint() - started) / 1e6);
      }
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    let ready = Infinity;
    let inPage = Infinity;
    for (let i = 0; i < 3; ++i) {
      const opened = await openPage();
      const { page } = opened;
      ready = Math.min(ready, opened.readyMs);
      await choose(page, '#sheet-input', [asUpload('units.bmp', sheet), asUpload('units_mask.bmp', mask)]);
      // Through the page's own button: the time from the click to the
      // message, download included.
      for (let run = 0; run < runs; ++run) {
        const took = await page.evaluate(() => new Promise((done) => {
          const box = document.getElementById('message');
          box.textContent = '';
          const started = performance.now();
          new MutationObserver((_, observer) => {
            observer.disconnect();
            done(performance.now() - started);
          }).observe(box, { childList: true, characterData: true, subtree: true });
          document.getElementById('cmdConvert').click();
        }));
        inPage = Math.min(inPage, took);
      }
      await closePage(opened);
    }
    console.log(`benchmark: page ready ${ready} ms after opening; conversion with a mask: ` +
      `${inPage.toFixed(1)} ms in the page, ${native.toFixed(1)} ms native tamblor-cli (whole process), ` +
      `ratio ${(inPage / native).toFixed(2)}`);
  });
});
