import type { ReadoutText } from './readoutText';

const FIELDS = ['.releve-libelle', '.releve-chiffre', '.releve-unite', '.releve-lat', '.releve-lon'];

function values(text: ReadoutText | null): string[] {
  return text ? [text.libelle, text.valeur, text.unite, text.lignes[0], text.lignes[1]] : ['', '', '', '', ''];
}

/**
 * Writes the readout straight into its text nodes, outside React: a new figure every 100 ms
 * would otherwise cost a render and commit each. Only a field whose text changed is written,
 * and the empty mark only when it flips, so an unchanged tick leaves the page untouched.
 */
export function createReadoutWriter(root: HTMLElement): (text: ReadoutText | null) => void {
  const nodes = FIELDS.map((selector) => {
    const node = document.createTextNode('');
    // Replacing, not appending: a remount (or StrictMode's second run) starts from empty fields.
    root.querySelector(selector)!.replaceChildren(node);
    return node;
  });
  const shown = values(null);
  let empty: boolean | null = null;
  return (text) => {
    const next = values(text);
    for (let i = 0; i < nodes.length; i++) {
      if (next[i] === shown[i]) continue;
      shown[i] = next[i];
      nodes[i].nodeValue = next[i];
    }
    if (empty !== !text) {
      empty = !text;
      root.dataset.vide = empty ? 'oui' : 'non';
    }
  };
}
