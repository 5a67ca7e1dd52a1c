import { dropInvitation, type DropImporters } from './dropRouting';
import './dialogs.css';

/** What the window says while a file is dragged over it. */
export function DropInvitation({ importers }: { importers: DropImporters }) {
  return (
    <>
      <p className="depot-titre">Drop it in</p>
      <p className="depot-aide">{dropInvitation(importers)}</p>
    </>
  );
}
