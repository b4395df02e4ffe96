// The name of a node's pre-rendered formulas under math/: a hash of its node id, so that any
// id the scene allows becomes a plain file name. The site's build names the files with this
// same function and refuses two ids with one name.
export function nodeKey(id) {
  let hash = 0x811c9dc5;
  for (const byte of new TextEncoder().encode(id)) {
    hash ^= byte;
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash.toString(16).padStart(8, "0");
}
