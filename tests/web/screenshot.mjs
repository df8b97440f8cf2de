// Takes the README's picture of the page: the page opened from disk with a
// sprite file shown at 1× and one unit picked.
// Usage: node screenshot.mjs PAGE SPRITE_FILE OUTPUT_PNG

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

const [pagePath, spritePath, output] = process.argv.slice(2);
const browser = await chromium.launch({
  executablePath: process.env.TAMBLOR_CHROMIUM || '/usr/lib/chromium/chromium',
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(pathToFileURL(resolve(pagePath)).href);
  await page.waitForSelector('html[data-ready="true"]');
  await page.setInputFiles('#look-input', [{ name: 'Static.spr', mimeType: 'application/octet-stream',
    buffer: readFileSync(spritePath) }]);
  await page.waitForSelector('#sheet-view:not([hidden])');
  await page.focus('#units button:nth-child(21)');
  await page.keyboard.press('Enter');
  await page.locator('#look').scrollIntoViewIfNeeded();
  await page.locator('#look').screenshot({ path: output });
} finally {
  await browser.close();
}
