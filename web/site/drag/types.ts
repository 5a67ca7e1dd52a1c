import type { SiteRef } from '../folders/siteRef';

export type DragPayload = { sorte: 'dossier'; id: string; key: string } | { sorte: 'elements'; refs: SiteRef[]; key: string };

export type DropCible =
  | { sorte: 'dossier'; id: string }
  | { sorte: 'hors-dossier' }
  | { sorte: 'nouveau-dossier' }
  | { sorte: 'place'; parentId: string | null; avantId: string | null };

export type DropState = 'rien' | 'interdit' | 'deja' | 'permis';

export type DropZone = 'avant' | 'dans' | 'apres' | 'ligne';

export interface DropTarget {
  cible: DropCible | null;
  /** Key of the block to outline. */
  entoure: string | null;
  texte: string;
  etat: DropState;
  insertion: { index: number; niveau: number } | null;
  /** The row and zone the pointer was over; `colle` when over the pinned copy of a header. */
  ancre: { cle: string; zone: DropZone; colle: boolean } | null;
  /** A closed header that may spring open. */
  ressort: string | null;
  /** The pill's head words and the name after them ("Move to" + "Reef north"). */
  tete: string;
  nom: string;
}

export interface Box {
  top: number;
  bottom: number;
  left: number;
  right: number;
}
