// Files for the page's tests, made in code: 24-bit bitmaps, PNGs, random
// units sheets with masks, unit pictures; and the native tamblor-cli run on
// them.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

export const kSheetSide = 586;
export const kIconHeights = [512, 640, 768, 832, 960, 1024];

// A small, seeded generator, so a failing case can be made again.
export function random(seed) {
  let state = seed >>> 0 || 1;
  return (limit) => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state % limit;
  };
}

// A picture: width × height pixels of [red, green, blue], top row first.
export function picture(width, height, fill = [255, 0, 255]) {
  return { width, height, pixels: Array.from({ length: width * height }, () => fill.slice()) };
}

// The bytes of a bitmap file of image: the 54-byte header, then the rows
// bottom-up in blue, green, red order, each padded to four bytes.
export function bitmapFile(image, bitsPerPixel = 24) {
  const bytesPerPixel = bitsPerPixel / 8;
  const rowBytes = Math.ceil((image.width * bytesPerPixel) / 4) * 4;
  const size = 54 + rowBytes * image.height;
  const file = Buffer.alloc(size);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(size, 2); // bfSize
  file.writeUInt32LE(54, 10); // bfOffBits
  file.writeUInt32LE(40, 14); // biSize
  file.writeInt32LE(image.width, 18); // biWidth
  file.writeInt32LE(image.height, 22); // biHeight: bottom-up
  file.writeUInt16LE(1, 26); // biPlanes
  file.writeUInt16LE(bitsPerPixel, 28); // biBitCount
  file.writeUInt32LE(rowBytes * image.height, 34); // biSizeImage
  for (let y = 0; y < image.height; ++y) {
    const row = 54 + (image.height - 1 - y) * rowBytes;
    for (let x = 0; x < image.width; ++x) {
      const [red, green, blue] = image.pixels[y * image.width + x];
      file[row + x * bytesPerPixel] = blue;
      file[row + x * bytesPerPixel + 1] = green;
      file[row + x * bytesPerPixel + 2] = red;
    }
  }
  return file;
}

// A units sheet of random units: each cell's top-left pixel is its key
// colour (magenta, or now and then another), with random blocks of colour,
// some of them magenta inside the unit; and its mask, marking random blocks.
// As pictures; randomSheet gives their bitmap files.
export function randomSheetPictures(seed) {
  const next = random(seed);
  const sheet = picture(kSheetSide, kSheetSide, [128, 128, 128]);
  const mask = picture(kSheetSide, kSheetSide, [0, 0, 0]);
  for (let cell = 0; cell < 81; ++cell) {
    const left = 1 + 65 * (cell % 9);
    const top = 1 + 65 * Math.floor(cell / 9);
    const key = next(5) === 0 ? [next(256), next(256), next(256)] : [255, 0, 255];
    const blank = next(8) === 0;
    for (let y = 0; y < 64; ++y) {
      for (let x = 0; x < 64; ++x) sheet.pixels[(top + y) * kSheetSide + left + x] = key.slice();
    }
    if (blank) continue;
    const blocks = 1 + next(6);
    for (let b = 0; b < blocks; ++b) {
      const x0 = next(64);
      const y0 = next(64);
      const w = 1 + next(64 - x0);
      const h = 1 + next(64 - y0);
      const colour = next(7) === 0 ? [255, 0, 255] : [next(256), next(256), next(256)];
      const marked = next(4) === 0;
      for (let y = y0; y < y0 + h; ++y) {
        for (let x = x0; x < x0 + w; ++x) {
          if (x === 0 && y === 0) continue; // the key pixel
          sheet.pixels[(top + y) * kSheetSide + left + x] = colour.slice();
          if (marked) mask.pixels[(top + y) * kSheetSide + left + x] = [255, 255, 255];
        }
      }
    }
  }
  return { sheet, mask };
}

export function randomSheet(seed) {
  const { sheet, mask } = randomSheetPictures(seed);
  return { sheet: bitmapFile(sheet), mask: bitmapFile(mask) };
}

// Whether the pixel of sheet (a picture) at (x, y) is of its cell's key
// colour but not the corner that holds the key: what an editor leaves
// transparent instead.
export function clearKeyColour(sheet) {
  return (x, y) => {
    if (x % 65 === 0 || y % 65 === 0) return false; // the grid
    const left = x - ((x - 1) % 65);
    const top = y - ((y - 1) % 65);
    const at = (px, py) => sheet.pixels[py * sheet.width + px].join();
    return (x !== left || y !== top) && at(x, y) === at(left, top);
  };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}
function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// The bytes of an 8-bit RGBA PNG file of image, as an editor saves it: the
// pixels where transparent(x, y) holds have alpha 0 and a colour of no
// meaning; the others are opaque.
export function pngFile(image, transparent) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(image.width, 0);
  header.writeUInt32BE(image.height, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  const rows = Buffer.alloc(image.height * (1 + 4 * image.width)); // filter 0 on each row
  for (let y = 0; y < image.height; ++y) {
    for (let x = 0; x < image.width; ++x) {
      const at = y * (1 + 4 * image.width) + 1 + 4 * x;
      const clear = transparent(x, y);
      const [red, green, blue] = clear ? [17, 34, 51] : image.pixels[y * image.width + x];
      rows.set([red, green, blue, clear ? 0 : 255], at);
    }
  }
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  return Buffer.concat([signature, pngChunk('IHDR', header), pngChunk('IDAT', deflateSync(rows)),
    pngChunk('IEND', Buffer.alloc(0))]);
}

// A 64 × 64 unit picture and its mask.
export function randomUnit(seed) {
  const next = random(seed);
  const unit = picture(64, 64);
  const mask = picture(64, 64, [0, 0, 0]);
  for (let y = 8 + next(8); y < 64; ++y) {
    for (let x = 4 + next(8); x < 60; ++x) {
      unit.pixels[y * 64 + x] = [next(256), next(256), next(256)];
      if ((x + y) % 5 === 0) mask.pixels[y * 64 + x] = [255, 255, 255];
    }
  }
  return { unit: bitmapFile(unit), mask: bitmapFile(mask) };
}

// "0,9,40" for the units whose box is ticked.
export function hideList(hidden) {
  return hidden.flatMap((hide, i) => (hide ? [String(i)] : [])).join(',');
}

// Runs the native tamblor-cli in a folder of its own holding files
// ({ name: bytes }) and returns what is at the names wanted afterwards.
export function nativeRun(cli, files, args, wanted) {
  const folder = mkdtempSync(join(tmpdir(), 'tamblor-page-test-'));
  try {
    for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
    execFileSync(cli, args, { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
    return Object.fromEntries(wanted.map((name) => [name, readFileSync(join(folder, name))]));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
