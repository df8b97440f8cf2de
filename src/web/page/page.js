// The page: it reads the files the user chooses or drops, hands them to the
// commands (TamblorModule, the C++ core in WebAssembly) and shows what they
// give back. Every rule and every message text is the commands'.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  // The sheet's grid, the commands' own, once the module is ready.
  let kPerRow = 0;
  let kUnits = 0;
  let kCellSize = 0;
  let kSheetSide = 0;

  let tamblor = null; // the commands, once the module is ready
  const state = {
    sheetFiles: [], // the files chosen or dropped for Convert
    mask: null, // a mask chosen on its own
    look: null, // { kind: 'sprite', file, view } or { kind: 'sheet', files, view }
    unit: null, // the unit picked for Replace
    askingMask: false, // the files chosen for Convert wait for the user to say which is the mask
    pictureFiles: [],
  };

  const unitName = (i) => tamblor.unitName(i);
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
  // shown under the text; empty or missing: none. action: { label, run },
  // a button under the hint that does what the hint offers; missing: none.
  function showMessage(text, kind, hint, action) {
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
    if (action) {
      const button = document.createElement('button');
      button.type = 'button';
      button.id = 'cmdMakeSheet';
      button.textContent = action.label;
      button.addEventListener('click', guarded(action.run));
      box.append(button);
    }
  }

  let objectUrls = [];
  // Lists files to save; saves them at once unless listOnly.
  function offerDownloads(files, listOnly = false) {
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
      if (!listOnly) link.click();
    }
    $('downloads-box').hidden = files.length === 0;
  }

  // Shows what a command did and offers the files it wrote; action as
  // showMessage's.
  function showRun(result, extra, action) {
    const failed = result.outcome === 'failed' || result.messages.some((message) => message.error);
    const texts = result.messages.map((message) => message.text);
    if (!failed && extra) texts.push(extra);
    const hints = result.messages.map((message) => message.hint).filter(Boolean);
    showMessage(texts.join('\n\n'), failed ? 'error' : 'done', hints.join('\n\n'), action);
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

  // Files reach take in the order they were chosen: each read is numbered,
  // and one that finishes after a later one began is dropped.
  function latestOnly(take) {
    let latest = 0;
    return async (list) => {
      const number = ++latest;
      const files = await readFiles(list);
      if (number === latest) await take(files);
    };
  }

  // A zone takes files once the commands are ready; its input is disabled
  // until then.
  function dropZone(zone, input, take) {
    const read = latestOnly(take);
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      if (tamblor) zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', guarded(async (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      if (tamblor) await read(event.dataTransfer.files);
    }));
    input.addEventListener('change', guarded(() => read(input.files)));
  }
  // A file dropped beside a zone is not opened by the browser in place of the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());

  // ---- Convert ----

  function shieldBoxes() {
    return Array.from({ length: kUnits }, (_, i) => $(`chkShield-${i}`));
  }

  // The unit that arrow keys, Home and End reach from unit i in a 9 × 9
  // grid of the sheet's rows and columns, or null for another key.
  function unitAfterKey(i, key) {
    const row = Math.floor(i / kPerRow);
    const column = i % kPerRow;
    switch (key) {
      case 'ArrowLeft': return column > 0 ? i - 1 : i;
      case 'ArrowRight': return column < kPerRow - 1 ? i + 1 : i;
      case 'ArrowUp': return row > 0 ? i - kPerRow : i;
      case 'ArrowDown': return i + kPerRow < kUnits ? i + kPerRow : i;
      case 'Home': return 0;
      case 'End': return kUnits - 1;
      default: return null;
    }
  }

  // Makes the children of group one Tab stop (the one last focused) whose
  // arrow keys, Home and End move between them as on the sheet.
  function rovingFocus(group, onFocus) {
    const items = () => Array.from(group.children);
    group.addEventListener('focusin', (event) => {
      const index = items().indexOf(event.target);
      if (index < 0) return;
      items().forEach((item, i) => {
        item.tabIndex = i === index ? 0 : -1;
      });
      if (onFocus) onFocus(index);
    });
    group.addEventListener('keydown', (event) => {
      const index = items().indexOf(event.target);
      const next = index < 0 || event.altKey || event.metaKey ? null : unitAfterKey(index, event.key);
      if (next === null) return;
      event.preventDefault();
      items()[next].focus();
    });
  }

  function buildShieldGrid() {
    const grid = $('shield-grid');
    for (let i = 0; i < kUnits; ++i) {
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.id = `chkShield-${i}`;
      box.title = unitName(i);
      box.tabIndex = i === 0 ? 0 : -1;
      box.setAttribute('aria-label', unitName(i));
      grid.append(box);
    }
    rovingFocus(grid);
    grid.addEventListener('change', () => showHideList());
    const field = $('hide-list');
    field.addEventListener('input', () => takeHideList(false));
    field.addEventListener('change', () => takeHideList(true));
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') takeHideList(true);
    });
  }

  // The ticked boxes written into the list field, as the command line lists them.
  function showHideList() {
    if (!tamblor) return;
    $('hide-list').value = tamblor.unitListText(shieldBoxes().map((box) => box.checked));
    markHideList(null);
  }

  function markHideList(error) {
    $('hide-list').setAttribute('aria-invalid', String(Boolean(error)));
    $('hide-list-error').textContent = error || '';
  }

  // The list field read into the boxes. Text that is not a list ticks
  // nothing and is said to be wrong; while it is being typed, only once
  // the field is left (final).
  function takeHideList(final) {
    if (!tamblor) return true;
    const parsed = tamblor.parseUnitList($('hide-list').value);
    if (parsed.error) {
      if (final || $('hide-list').getAttribute('aria-invalid') === 'true') markHideList(parsed.error);
      return false;
    }
    shieldBoxes().forEach((box, i) => {
      box.checked = parsed.hidden[i];
    });
    markHideList(null);
    return true;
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

  // Whether files are one file, or a file and its mask by the mask rule.
  function pairedByName(files) {
    const masks = new Set(files.map((file) => tamblor.maskNameFor(file.name)));
    return files.length < 2 || (files.length === 2 && files.some((file) => masks.has(file.name)));
  }

  // Files that are not a file and its mask by name: asks in question (a
  // fieldset holding a .mask-choices element) which of them is the mask,
  // rather than dropping one. answer(main, mask) gets the choice: the file
  // that is not the mask (the first, when none is) and the mask or null.
  function askForMask(question, files, answer) {
    const choices = question.querySelector('.mask-choices');
    const options = files.map((file) => ({ label: file.name, main: files.find((other) => other !== file), mask: file }));
    options.push({ label: `None of them: use ${files[0].name}, without a mask`, main: files[0], mask: null });
    choices.replaceChildren(...options.map((option) => {
      const label = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = `${question.id}-choice`;
      radio.addEventListener('change', () => {
        question.hidden = true;
        answer(option.main, option.mask);
      });
      label.append(radio, ` ${option.label}`);
      return label;
    }));
    question.hidden = false;
  }

  // The mask under the name the mask rule gives it for main.
  const asMaskOf = (main, mask) => ({ name: tamblor.maskNameFor(main.name), bytes: mask.bytes });

  function takeSheetFiles(files) {
    offerDownloads([]);
    showMessage('', '');
    $('mask-question').hidden = true;
    state.sheetFiles = files;
    state.askingMask = !pairedByName(files);
    if (state.askingMask) {
      askForMask($('mask-question'), files, (main, mask) => {
        state.askingMask = false;
        state.sheetFiles = [main];
        state.mask = mask;
        updateConvert();
      });
    }
    updateConvert();
  }

  function convertInputs() {
    if (state.askingMask) return null;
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
      $('convert-files').textContent = state.askingMask ? 'Say which file is the mask, above.' : 'No units sheet chosen.';
      return;
    }
    let text = `Units sheet: ${inputs.sheet.name}\n`;
    if (state.mask) text += `Mask: ${state.mask.name}, chosen on its own (used as ${inputs.maskName})`;
    else if (inputs.hasMask) text += `Mask: ${inputs.maskName}`;
    else text += `Mask: none (a mask would be ${inputs.maskName})`;
    $('convert-files').textContent = text;
  }

  function convert() {
    if (!takeHideList(true)) {
      showMessage($('hide-list-error').textContent, 'error');
      $('hide-list').focus();
      return;
    }
    const inputs = convertInputs();
    const hidden = shieldBoxes().map((box) => box.checked);
    const result = tamblor.convert(inputs.files, inputs.sheet.name, Number($('cboHeight').value), hidden);
    showRun(result, '', makeSheetAction(result, inputs));
  }

  // Where Convert refused the sheet or the mask for its format and the
  // hint offers to write it as a 24-bit bitmap: the button that does.
  function makeSheetAction(result, inputs) {
    const refused = result.messages.find((message) => message.toBmpFile);
    if (!refused) return null;
    return { label: tamblor.makeSheetLabel(), run: () => makeSheet(inputs, refused.toBmpFile) };
  }

  // Writes the file named name, one of Convert's inputs, as a 24-bit bitmap
  // (as a mask when it is the mask), offers it for download and puts it
  // into Convert in its place.
  function makeSheet(inputs, name) {
    const asMask = name === inputs.maskName;
    const result = tamblor.toBmp(inputs.files.find((file) => file.name === name), asMask);
    if (result.outcome !== 'succeeded') {
      showRun(result);
      return;
    }
    const made = result.files[0];
    const mask = inputs.files.find((file) => file.name === inputs.maskName);
    $('mask-input').value = '';
    state.askingMask = false;
    state.sheetFiles = [asMask ? inputs.sheet : made];
    state.mask = asMask ? made : mask || null;
    updateConvert();
    showRun(result, `${made.name} is in Convert above as the ${asMask ? 'mask' : 'units sheet'}: press Convert.`);
    $('cmdConvert').focus();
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
      const left = tamblor.cellLeft(i % kPerRow);
      const top = tamblor.cellTop(Math.floor(i / kPerRow));
      button.style.left = `${(100 * left) / kSheetSide}%`;
      button.style.top = `${(100 * top) / kSheetSide}%`;
      button.addEventListener('mouseenter', () => describeUnit(i));
      button.addEventListener('click', () => pickUnit(i));
      units.append(button);
    }
    rovingFocus(units, describeUnit);
  }

  const counted = (count, one, many) => `${count.toLocaleString('en')} ${count === 1 ? one : many}`;

  // A unit of a sprite file in a modder's words: what is drawn, where in
  // its cell, and its health bar.
  function spriteText(i, sprite) {
    if (!sprite) return `${unitName(i)}\nThe file holds no sprite for this unit.`;
    const lines = [unitName(i)];
    const hiddenRows = sprite.height - kCellSize; // above the cell: the hidden health bar
    if (sprite.right <= sprite.left || sprite.bottom <= sprite.top) {
      lines.push('Nothing drawn: the cell is empty.');
    } else {
      const top = sprite.top - Math.max(0, hiddenRows);
      lines.push(`Drawn ${sprite.right - sprite.left} × ${sprite.bottom - sprite.top} pixels, ` +
        `from ${sprite.left} to ${sprite.right - 1} across and ${top} to ${top + sprite.bottom - sprite.top - 1} ` +
        `down in its ${kCellSize} × ${kCellSize} cell.`);
    }
    lines.push(hiddenRows > 0 ? `Health bar hidden (unit icon height ${sprite.height}).` : 'Health bar shown.');
    if (sprite.flaggedWords > 0) lines.push(`${counted(sprite.flaggedWords, 'pixel word has', 'pixel words have')} the mask flag.`);
    return lines.join('\n');
  }

  // Where a unit of a sprite file is in the file, for those who read its bytes.
  function spriteFileText(sprite) {
    return `Frame ${sprite.width} × ${sprite.height}; drawn from left ${sprite.left}, top ${sprite.top} ` +
      `to right ${sprite.right}, bottom ${sprite.bottom}.\n` +
      `${counted(sprite.rows, 'row', 'rows')}, ${counted(sprite.pixelWords, 'pixel word', 'pixel words')}, ` +
      `${sprite.flaggedWords.toLocaleString('en')} with the mask flag.\n` +
      `Record data: ${counted(sprite.dataSize, 'byte', 'bytes')} at position ${sprite.position.toLocaleString('en')}.`;
  }

  function unitText(i) {
    const look = state.look;
    if (!look) return unitName(i);
    if (look.kind === 'sprite') return spriteText(i, look.view.sprites[i]);
    const findings = look.view.findings.filter((finding) => finding.sprites.includes(i));
    if (findings.length) return `${unitName(i)}\n${findings.map((finding) => finding.text).join('\n')}`;
    if (look.view.blankCells.includes(i)) return `${unitName(i)}\nBlank: no unit drawn.`;
    return `${unitName(i)}\nNo findings.`;
  }

  function describeUnit(i) {
    $('unit-summary').textContent = unitText(i);
    const sprite = state.look && state.look.kind === 'sprite' ? state.look.view.sprites[i] : null;
    $('unit-file').textContent = sprite ? spriteFileText(sprite) : '';
    $('unit-details').hidden = !sprite;
  }

  function labelUnits() {
    const look = state.look;
    unitButtons().forEach((button, i) => {
      const found = look && look.kind === 'sheet' ? look.view.findings.filter((item) => item.sprites.includes(i)) : [];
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
    showLegend('sprite');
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
    showLegend('sheet');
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

  // Nothing of an earlier file stays once another is chosen, even when the
  // new one cannot be read.
  function clearLook() {
    state.look = null;
    state.unit = null;
    $('sheet-view').hidden = true;
    $('legend').hidden = true;
    listFindings([]);
    $('unit-summary').textContent = '';
    $('unit-file').textContent = '';
    $('unit-details').hidden = true;
    $('look-title-file').textContent = 'Nothing to look at yet.';
    $('cmdUnpack').disabled = true;
    showMessage('', '');
    labelUnits();
    updateReplace();
  }

  // The legend's lines for what the drawing shows: kind 'sprite' or 'sheet'.
  function showLegend(kind) {
    const shown = kind === 'sprite' && $('show-mask').checked ? [kind, 'mask'] : [kind];
    for (const item of $('legend').children) {
      const kinds = item.dataset.for.split(' ');
      item.hidden = kind === 'sprite' && kinds.includes('mask') ? !shown.includes('mask') : !kinds.includes(kind);
    }
    $('legend').hidden = false;
  }

  function look(files) {
    if (!files.length) return;
    clearLook();
    $('look-mask-question').hidden = true;
    if (files.every((file) => !isBmp(file.name))) showSpriteFile(files[0]);
    else if (files.some((file) => !isBmp(file.name))) showSpriteFile(files.find((file) => !isBmp(file.name)));
    else if (pairedByName(files)) showSheet(files);
    else {
      $('look-title-file').textContent = 'Say which file is the mask, above.';
      askForMask($('look-mask-question'), files, (main, mask) => showSheet(mask ? [main, asMaskOf(main, mask)] : [main]));
    }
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
    showHideList();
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

  // The grid's sizes where the style and the texts need them: CSS
  // variables and the elements marked data-grid.
  function takeGrid() {
    kPerRow = tamblor.cellsPerSide;
    kUnits = kPerRow * kPerRow;
    kCellSize = tamblor.cellSize;
    kSheetSide = tamblor.sheetSide;
    const style = document.documentElement.style;
    style.setProperty('--cells-per-side', String(kPerRow));
    style.setProperty('--cell-size', String(kCellSize));
    style.setProperty('--sheet-side', String(kSheetSide));
    for (const element of document.querySelectorAll('[data-grid]')) {
      element.textContent = String(tamblor[element.dataset.grid]);
    }
    $('picture').width = kSheetSide;
    $('picture').height = kSheetSide;
    buildShieldGrid();
    buildUnits();
  }

  dropZone($('sheet-drop'), $('sheet-input'), takeSheetFiles);
  const readMask = latestOnly((files) => {
    state.mask = files[0] || null;
    updateConvert();
  });
  $('mask-input').addEventListener('change', guarded(() => readMask($('mask-input').files)));
  dropZone($('look-drop'), $('look-input'), look);
  dropZone($('picture-drop'), $('picture-input'), (files) => {
    state.pictureFiles = pairedByName(files) ? files : [];
    $('picture-mask-question').hidden = true;
    if (!pairedByName(files)) {
      askForMask($('picture-mask-question'), files, (main, mask) => {
        state.pictureFiles = mask ? [main, asMaskOf(main, mask)] : [main];
        updateReplace();
      });
    }
    updateReplace();
    if (!pairedByName(files)) $('replace-files').textContent = 'Say which file is the mask, above.';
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
  $('cmdSample').addEventListener('click', guarded(() => {
    const result = tamblor.sample();
    if (result.outcome !== 'succeeded') {
      showRun(result);
      return;
    }
    $('mask-input').value = '';
    state.mask = null;
    takeSheetFiles(result.files);
    offerDownloads(result.files, true);
    showMessage(`The sample sheet ${result.files[0].name} and its mask ${result.files[1].name} are in Convert above: ` +
      'press Convert to make their Static.spr. Save them below to open them in your editor.', 'done');
    $('cmdConvert').focus();
  }));
  $('cmdTemplate').addEventListener('click', guarded(() => {
    showRun(tamblor.template(), 'A blank units sheet: draw each unit into its cell, then convert it above.');
  }));

  TamblorModule().then((module) => {
    tamblor = module;
    takeGrid();
    const colours = tamblor.previewColours();
    for (const swatch of document.querySelectorAll('.swatch[data-colour]')) {
      swatch.style.background = colours[swatch.dataset.colour];
    }
    fillHeights($('cboHeight'), tamblor.defaultIconHeight);
    fillHeights($('replace-height'), null);
    $('replace-height').prepend(new Option("the file's", 'file', true, true));
    $('cmdTemplate').disabled = false;
    $('cmdSample').disabled = false;
    updateConvert();
    updateReplace();
    for (const input of document.querySelectorAll('input[type="file"]')) input.disabled = false;
    document.documentElement.dataset.ready = 'true';
  }, (failure) => showMessage(`Tamblor could not start in this browser:\n${failure}`, 'error'));
})();
