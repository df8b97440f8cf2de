// Appended to the module's script (--post-js), inside its closure, where
// the in-memory file system (FS) lives.
//
// That file system's rename leaves the file it replaces in its table of
// names, bytes and all, for the life of the page: every run that renames a
// new file over an old one (replace, convert given a Static.spr) would keep
// the old file's memory forever. A replaced file is dropped from the table
// here, as unlink drops a file; a stream still open on it keeps its bytes
// until it is closed.
(() => {
  const rename = FS.rename;
  // The node at path itself (a link is not followed), or null.
  const nodeAt = (path) => {
    try {
      return FS.lookupNode(FS.lookupPath(path, { parent: true }).node, PATH.basename(path));
    } catch (e) {
      return null;
    }
  };
  FS.rename = (oldPath, newPath) => {
    const moved = nodeAt(oldPath);
    const replaced = nodeAt(newPath);
    rename(oldPath, newPath);
    if (replaced && replaced !== moved) FS.destroyNode(replaced);
  };
})();
