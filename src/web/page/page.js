// The page: it reads the files the user chooses or drops, hands them to the
// commands (TamblorModule, the C++ core in WebAssembly) and shows what they
// give back. Every rule and every message text is the commands'.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const kUnits = 81;
  const kPerRow = 9;
  const kCellSize = 64;
  const kCellPitch = 65; // a cell and the line after it, as on the sheet

  let tamblor = null; // the commands, once the module is ready
  const state = {
    sheetFiles: [], // the files chosen or dropped for Convert
    mask: null, // a mask chosen on its own
    look: null, // { kind: 'sprite', file, view } or { kind: 'sheet', files, view }
    unit: null, // the unit picked for Replace
    pictureFiles: [],
  };

  const unitName = (i) => `Unit ${i}: cell row ${Math.floor(i / kPerRow)}, column ${i % kPerRow}`;
  const isBmp = (name) => name.toLowerCase().endsWith('.bmp');

  async function readFiles(list) {
    return Promise.all(
      Array.from(list, async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })));
  }

  // The file that is not another's mask by the commands' naming rule: the
  // sheet (or the unit's picture) among files dropped with their masks.
  function mainFile(files) {
    const masks = new Set(files.map((file) => tamblor.maskNameFor(file.name)));
    return files.find((file) => !masks.has(file.name)) || files[0] || null;
  }

  // ---- Messages and downloads ----

  // hint: what the commands say of an error's likely cause and its fix,
  // shown under the text; empty or missing: none.
  function showMessage(text, kind, hint) {
    const box = $('message');
    box.className = kind || '';
    box.setAttribute('aria-live', kind === 'error' ? 'assertive' : 'polite');
    box.textContent = text;
    if (hint) {
      const under = document.createElement('div');
      under.className = 'message-hint';
      under.textContent = hint;
      box.append(under);
    }
  }

  let objectUrls = [];
  function offerDownloads(files) {
    objectUrls.forEach((url) => URL.revokeObjectURL(url));
    objectUrls = [];
    const list = $('downloads');
    list.replaceChildren();
    for (const file of files) {
      const url = URL.createObjectURL(new Blob([file.bytes], { type: 'application/octet-stream' }));
      objectUrls.push(url);
      const link = document.createElement('a');
      link.href = url;
      link.download = file.name;
      link.textContent = `Save ${file.name} again (${file.bytes.length.toLocaleString('en')} bytes)`;
      const item = document.createElement('li');
      item.append(link);
      list.append(item);
      link.click();
    }
    $('downloads-box').hidden = files.length === 0;
  }

  // Shows what a command did and offers the files it wrote.
  function showRun(result, extra) {
    const failed = result.outcome === 'failed' || result.messages.some((message) => message.error);
    const texts = result.messages.map((message) => message.text);
    if (!failed && extra) texts.push(extra);
    const hints = result.messages.map((message) => message.hint).filter(Boolean);
    showMessage(texts.join('\n\n'), failed ? 'error' : 'done', hints.join('\n\n'));
    offerDownloads(result.outcome === 'succeeded' ? result.files : []);
    return result.outcome === 'succeeded';
  }

  function guarded(action) {
    return async (...args) => {
      try {
        await action(...args);
      } catch (failure) {
        showMessage(`Tamblor caused an error:\n${failure && failure.message ? failure.message : failure}`, 'error');
      }
    };
  }

  // ---- Drop zones ----

  function dropZone(zone, input, take) {
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', guarded(async (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      await take(await readFiles(event.dataTransfer.files));
    }));
    input.addEventListener('change', guarded(async () => {
      await take(await readFiles(input.files));
    }));
  }
  // A file dropped beside a zone is not opened by the browser in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());

  // ---- Convert ----

  function shieldBoxes() {
    return Array.from({ length: kUnits }, (_, i) => $(`chkShield-${i}`));
  }

  function buildShieldGrid() {
    const grid = $('shield-grid');
    for (let i = 0; i < kUnits; ++i) {
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.id = `chkShield-${i}`;
      box.title = unitName(i);
      box.setAttribute('aria-label', unitName(i));
      grid.append(box);
    }
  }

  function fillHeights(select, selected) {
    select.replaceChildren();
    for (const height of tamblor.iconHeights()) {
      const option = document.createElement('option');
      option.value = String(height);
      option.textContent = String(height);
      option.selected = height === selected;
      select.append(option);
    }
  }

  function convertInputs() {
    const sheet = mainFile(state.sheetFiles);
    if (!sheet) return null;
    const maskName = tamblor.maskNameFor(sheet.name);
    let files = state.sheetFiles;
    if (state.mask) {
      files = files.filter((file) => file.name !== maskName).concat([{ name: maskName, bytes: state.mask.bytes }]);
    }
    return { sheet, maskName, files, hasMask: files.some((file) => file.name === maskName) };
  }

  function updateConvert() {
    const inputs = convertInputs();
    $('cmdConvert').disabled = !tamblor || !inputs;
    if (!inputs) {
      $('convert-files').textContent = 'No units sheet chosen.';
      return;
    }
    let text = `Units sheet: ${inputs.sheet.name}\n`;
    if (state.mask) text += `Mask: ${state.mask.name}, chosen on its own (used as ${inputs.maskName})`;
    else if (inputs.hasMask) text += `Mask: ${inputs.maskName}`;
    else text += `Mask: none (a mask would be ${inputs.maskName})`;
    $('convert-files').textContent = text;
  }

  function convert() {
    const inputs = convertInputs();
    const hidden = shieldBoxes().map((box) => box.checked);
    const result = tamblor.convert(inputs.files, inputs.sheet.name, Number($('cboHeight').value), hidden);
    showRun(result);
  }

  // ---- Look: a sprite file drawn, a sheet checked ----

  function drawPicture(picture) {
    const canvas = $('picture');
    canvas.width = picture.width;
    canvas.height = picture.height;
    const image = new ImageData(picture.width, picture.height);
    const rgb = picture.rgb;
    for (let from = 0, to = 0; from < rgb.length; from += 3, to += 4) {
      image.data[to] = rgb[from];
      image.data[to + 1] = rgb[from + 1];
      image.data[to + 2] = rgb[from + 2];
      image.data[to + 3] = 255;
    }
    canvas.getContext('2d').putImageData(image, 0, 0);
    $('sheet-view').hidden = false;
  }

  let focusedUnit = 0;
  function unitButtons() {
    return Array.from($('units').children);
  }

  function buildUnits() {
    const units = $('units');
    for (let i = 0; i < kUnits; ++i) {
      const button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = i === 0 ? 0 : -1;
      button.setAttribute('aria-label', unitName(i));
      const left = 1 + kCellPitch * (i % kPerRow);
      const top = 1 + kCellPitch * Math.floor(i / kPerRow);
      button.style.left = `${(100 * left) / 586}%`;
      button.style.top = `${(100 * top) / 586}%`;
      button.addEventListener('mouseenter', () => describeUnit(i));
      button.addEventListener('focus', () => {
        focusedUnit = i;
        describeUnit(i);
      });
      button.addEventListener('click', () => pickUnit(i));
      units.append(button);
    }
    units.addEventListener('keydown', (event) => {
      const moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -kPerRow, ArrowDown: kPerRow, Home: -kUnits, End: kUnits };
      if (!(event.key in moves)) return;
      event.preventDefault();
      const next = Math.min(kUnits - 1, Math.max(0, focusedUnit + moves[event.key]));
      const buttons = unitButtons();
      buttons[focusedUnit].tabIndex = -1;
      buttons[next].tabIndex = 0;
      buttons[next].focus();
    });
  }

  function spriteText(i, sprite) {
    if (!sprite) return `${unitName(i)}\nThe file holds no sprite for this unit.`;
    const tall = sprite.height > kCellSize ? ' (health bar hidden)' : '';
    return `${unitName(i)}\n` +
      `${sprite.width} × ${sprite.height} pixels${tall}; drawn from left ${sprite.left}, top ${sprite.top} ` +
      `to right ${sprite.right}, bottom ${sprite.bottom}\n` +
      `${sprite.rows} rows, ${sprite.pixelWords} pixel words, ${sprite.flaggedWords} with the mask flag; ` +
      `record data ${sprite.dataSize} bytes at position ${sprite.position}`;
  }

  function unitText(i) {
    const look = state.look;
    if (!look) return unitName(i);
    if (look.kind === 'sprite') return spriteText(i, look.view.sprites[i]);
    const findings = look.view.findings.filter((finding) => finding.sprite === i);
    if (findings.length) return `${unitName(i)}\n${findings.map((finding) => finding.text).join('\n')}`;
    if (look.view.blankCells.includes(i)) return `${unitName(i)}\nBlank: no unit drawn.`;
    return `${unitName(i)}\nNo findings.`;
  }

  function describeUnit(i) {
    $('unit-info').textContent = unitText(i);
  }

  function labelUnits() {
    const look = state.look;
    unitButtons().forEach((button, i) => {
      const found = look && look.kind === 'sheet' ? look.view.findings.filter((item) => item.sprite === i) : [];
      const finding = found.length > 0;
      button.classList.toggle('finding', found.some((item) => item.error));
      button.classList.toggle('note', finding && !found.some((item) => item.error));
      button.setAttribute('aria-label', finding ? `${unitName(i)}, with findings` : unitName(i));
      button.title = unitText(i);
      button.setAttribute('aria-pressed', String(look && look.kind === 'sprite' && state.unit === i));
    });
  }

  function listFindings(lines) {
    const list = $('findings');
    list.replaceChildren(...lines.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
    $('findings-box').hidden = lines.length === 0;
  }

  function showSpriteFile(file) {
    const view = tamblor.viewSpriteFile(file, $('show-mask').checked);
    if (view.error) {
      showMessage(view.error, 'error', view.hint);
      return;
    }
    if (!state.look || state.look.kind !== 'sprite' || state.look.file.name !== file.name) state.unit = null;
    state.look = { kind: 'sprite', file, view };
    drawPicture(view.picture);
    const broken = view.checks.filter((check) => check.failures.length);
    listFindings(broken.flatMap((check) => check.failures.map((failure) =>
      `${check.caption}: ${failure.sprite >= 0 ? `sprite ${failure.sprite}: ` : ''}${failure.detail}`)));
    $('look-title-file').textContent =
      `${file.name}: ${view.sprites.length} sprites, ${view.fileLength.toLocaleString('en')} bytes. ` +
      (broken.length ? 'Some rules of the format do not hold (below).' : 'Every rule of the format holds.') +
      '\nHover over or focus a unit for its figures; pick one to replace it.';
    labelUnits();
    updateReplace();
    $('cmdUnpack').disabled = false;
  }

  function showSheet(files) {
    const sheet = mainFile(files);
    const view = tamblor.viewSheet(files, sheet.name);
    if (view.error) {
      showMessage(view.error, 'error', view.hint);
      return;
    }
    state.look = { kind: 'sheet', files, view };
    state.unit = null;
    drawPicture(view.picture);
    listFindings(view.findings.map((finding) => finding.text));
    const mask = view.maskName ? `mask ${view.maskName}` : `no mask (a mask would be ${tamblor.maskNameFor(sheet.name)})`;
    const errors = view.findings.filter((finding) => finding.error).length;
    const notes = view.findings.length - errors;
    const counts = `${errors} error${errors === 1 ? '' : 's'}, ${notes} note${notes === 1 ? '' : 's'}`;
    $('look-title-file').textContent =
      `${sheet.name}, ${mask}: ${counts}` +
      `${view.blankCells.length ? `; ${view.blankCells.length} blank cells` : ''}.` +
      '\nErrors (red) make the units come out wrong; notes (amber) may be meant, such as holes left in the key colour.' +
      '\nHover over or focus a unit for what was found in its cell.';
    showMessage(`${sheet.name}: ${counts}.`, errors ? 'warn' : 'done');
    labelUnits();
    updateReplace();
    $('cmdUnpack').disabled = true;
  }

  function look(files) {
    if (!files.length) return;
    if (files.every((file) => !isBmp(file.name))) showSpriteFile(files[0]);
    else if (files.some((file) => !isBmp(file.name))) showSpriteFile(files.find((file) => !isBmp(file.name)));
    else showSheet(files);
  }

  function unpack() {
    const result = tamblor.unpack(state.look.file);
    if (result.outcome !== 'succeeded') {
      showRun(result);
      return;
    }
    shieldBoxes().forEach((box, i) => {
      box.checked = result.options.hideHealthBar[i];
    });
    $('cboHeight').value = String(result.options.iconHeight);
    showRun(result, `Unpacked ${state.look.file.name} into ${result.files.map((file) => file.name).join(' and ')}. ` +
      'The health-bar boxes and the unit icon height of Convert now rebuild it: convert the unpacked sheet ' +
      'to get the same bytes.');
    state.sheetFiles = result.files;
    state.mask = null;
    $('mask-input').value = '';
    updateConvert();
  }

  // ---- Replace ----

  function pickUnit(i) {
    if (!state.look || state.look.kind !== 'sprite') return;
    state.unit = i;
    labelUnits();
    updateReplace();
  }

  function replaceInputs() {
    const picture = mainFile(state.pictureFiles);
    if (!picture) return null;
    const maskName = tamblor.maskNameFor(picture.name);
    return { picture, mask: state.pictureFiles.find((file) => file.name === maskName) || null };
  }

  function updateReplace() {
    const look = state.look;
    const inputs = replaceInputs();
    if (!look || look.kind !== 'sprite') {
      $('replace-unit').textContent = 'Open a sprite file above, then pick the unit to replace in its picture.';
    } else if (state.unit === null) {
      $('replace-unit').textContent = `${look.file.name}: pick the unit to replace in its picture above.`;
    } else {
      $('replace-unit').textContent = `Replacing in ${look.file.name}: ${unitName(state.unit)}`;
    }
    $('replace-files').textContent = inputs
      ? `Picture: ${inputs.picture.name}\nMask: ${inputs.mask ? inputs.mask.name : `none (a mask would be ${tamblor.maskNameFor(inputs.picture.name)})`}`
      : 'No picture chosen.';
    $('cmdReplace').disabled = !(look && look.kind === 'sprite' && state.unit !== null && inputs);
  }

  function replace() {
    const inputs = replaceInputs();
    // null keeps what the file has: the command settles it from the file.
    const health = $('replace-health').value;
    const height = $('replace-height').value;
    const result = tamblor.replace(state.look.file, state.unit, inputs.picture, inputs.mask,
      health === 'keep' ? null : health === 'hide', height === 'file' ? null : Number(height));
    if (showRun(result)) {
      const unit = state.unit;
      showSpriteFile(result.files[0]);
      pickUnit(unit);
    }
  }

  // ---- Start ----

  buildShieldGrid();
  buildUnits();
  dropZone($('sheet-drop'), $('sheet-input'), (files) => {
    state.sheetFiles = files;
    updateConvert();
  });
  $('mask-input').addEventListener('change', guarded(async () => {
    state.mask = (await readFiles($('mask-input').files))[0] || null;
    updateConvert();
  }));
  dropZone($('look-drop'), $('look-input'), look);
  dropZone($('picture-drop'), $('picture-input'), (files) => {
    state.pictureFiles = files;
    updateReplace();
  });
  $('show-mask').addEventListener('change', () => {
    if (state.look && state.look.kind === 'sprite') showSpriteFile(state.look.file);
  });
  for (const radio of document.querySelectorAll('input[name="scale"]')) {
    radio.addEventListener('change', () => $('sheet-view').classList.toggle('double', radio.value === '2' && radio.checked));
  }
  $('cmdConvert').addEventListener('click', guarded(convert));
  $('cmdUnpack').addEventListener('click', guarded(unpack));
  $('cmdReplace').addEventListener('click', guarded(replace));
  $('cmdTemplate').addEventListener('click', guarded(() => {
    showRun(tamblor.template(), 'A blank units sheet: draw each unit into its cell, then convert it above.');
  }));

  TamblorModule().then((module) => {
    tamblor = module;
    fillHeights($('cboHeight'), tamblor.defaultIconHeight);
    fillHeights($('replace-height'), null);
    $('replace-height').prepend(new Option("the file's", 'file', true, true));
    $('cmdTemplate').disabled = false;
    updateConvert();
    updateReplace();
    window.tamblorCommands = tamblor; // for the page's tests and benchmarks
    document.documentElement.dataset.ready = 'true';
  }, (failure) => showMessage(`Tamblor could not start in this browser:\n${failure}`, 'error'));
})();
