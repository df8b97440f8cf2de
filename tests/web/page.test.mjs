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
  bitmapFile, hideList, kIconHeights, nativeRun, picture, random, randomSheet, randomUnit,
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

// A fresh page, ready to use; every request it makes is kept in requests.
async function openPage() {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => errors.push(error.message));
  const started = Date.now();
  await page.goto(pageUrl);
  await page.waitForSelector('html[data-ready="true"]');
  return { page, context, requests, errors, readyMs: Date.now() - started };
}

async function closePage({ context, requests, errors }) {
  await context.close();
  assert.deepEqual(errors, [], 'the page raised no script error');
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

async function setOptions(page, height, hidden) {
  await page.selectOption('#cboHeight', String(height));
  await page.evaluate((ticks) => ticks.forEach((tick, i) => {
    document.getElementById(`chkShield-${i}`).checked = tick;
  }), hidden);
}

const message = (page) => page.textContent('#message');

// The page reads chosen files asynchronously: sets files on input and waits
// until the page has shown what it made of them.
async function choose(page, input, files) {
  const shown = () => ['message', 'convert-files', 'look-title-file', 'replace-files']
    .map((id) => document.getElementById(id).textContent).join('\u0000');
  const before = await page.evaluate(shown);
  await page.setInputFiles(input, files);
  await page.waitForFunction(`(${shown})() !== ${JSON.stringify(before)}`);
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
    { name: 'a name without .bmp', files: () => [asUpload('units.png', sheet())],
      text: 'units.png caused an error (#518):', hint: ['tamblor-cli to-bmp units.png units.bmp'] },
    { name: 'a 32-bit bitmap', files: () => [asUpload('units.bmp', bitmapFile(picture(586, 586), 32))],
      text: 'units.bmp caused an error (#514):\nNot a true color bitmap',
      hint: ['the bitmap has 32 bits per pixel', 'tamblor-cli to-bmp units.bmp units-24bit.bmp'] },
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
    await page.keyboard.press('Tab'); // box 0
    await page.keyboard.press('Tab'); // box 1
    assert.equal(await page.evaluate(() => document.activeElement.id), 'chkShield-1');
    await page.keyboard.press('Space');
    for (let i = 2; i <= 81; ++i) await page.keyboard.press('Tab'); // past box 80 to the list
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
    assert.match(await page.textContent('#unit-info'), /^Unit 10: cell row 1, column 1\n\d+ × \d+ pixels/);
    await page.keyboard.press('Enter');
    assert.match(await page.textContent('#replace-unit'), /Unit 10: cell row 1, column 1/);
    await closePage(opened);
  });

  test('axe-core finds no violation, empty and with a sprite file shown', async () => {
    const spriteFile = nativeRun(cli, { 'u.bmp': randomSheet(9).sheet }, ['convert', 'u.bmp'], ['Static.spr'])['Static.spr'];
    const opened = await openPage();
    const { page } = opened;
    await page.addScriptTag({ content: axeSource });
    const check = async () => (await page.evaluate(() => window.axe.run(document))).violations
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
    assert.deepEqual(await check(), []);
    await choose(page, '#look-input', [asUpload('Static.spr', spriteFile)]);
    await page.click('#units button:nth-child(5)');
    assert.deepEqual(await check(), []);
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
      ready = Math.min(ready, opened.readyMs);
      inPage = Math.min(inPage, await opened.page.evaluate(({ sheetBytes, maskBytes, count }) => {
        const bytes = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const files = [{ name: 'units.bmp', bytes: bytes(sheetBytes) }, { name: 'units_mask.bmp', bytes: bytes(maskBytes) }];
        const hidden = new Array(81).fill(false);
        let best = Infinity;
        for (let run = 0; run < count; ++run) {
          const started = performance.now();
          const result = window.tamblorCommands.convert(files, 'units.bmp', 768, hidden);
          best = Math.min(best, performance.now() - started);
          if (result.outcome !== 'succeeded') throw new Error(result.messages[0].text);
        }
        return best;
      }, { sheetBytes: sheet.toString('base64'), maskBytes: mask.toString('base64'), count: runs }));
      await closePage(opened);
    }
    console.log(`benchmark: page ready ${ready} ms after opening; conversion with a mask: ` +
      `${inPage.toFixed(1)} ms in the page, ${native.toFixed(1)} ms native tamblor-cli (whole process), ` +
      `ratio ${(inPage / native).toFixed(2)}`);
  });
});
