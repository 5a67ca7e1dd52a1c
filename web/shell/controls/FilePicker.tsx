import { useRef, type ReactNode } from 'react';
import { Icon } from '../kit/Icon';
import { FileDropZone } from './FileDropZone';

export interface FilePickerProps {
  extensions: readonly string[];
  accept?: string;
  multiple?: boolean;
  titre: ReactNode;
  detail?: ReactNode;
  libelleBouton?: string;
  invite?: ReactNode;
  onFichiers: (files: File[]) => void;
}

/** The wizard's file chooser: a drop zone plus a button that opens the system chooser. */
export function FilePicker({ extensions, accept, multiple = false, titre, detail, libelleBouton, invite, onFichiers }: FilePickerProps) {
  const input = useRef<HTMLInputElement>(null);
  const dropped = useRef<File[]>([]);
  return (
    <div className="coq-depot-cadre">
      <input
        ref={input}
        type="file"
        hidden
        multiple={multiple}
        accept={accept ?? extensions.join(',')}
        onChange={(event) => {
          const files = [...(event.target.files ?? [])];
          // Emptied at once, so choosing the same file again is reported again.
          event.target.value = '';
          if (files.length === 0) return;
          onFichiers(multiple ? files : [files[0]]);
        }}
      />
      <FileDropZone
        className="depot-piste coq-depot"
        extensions={extensions}
        invite={<span className="depot-titre">{invite ?? (multiple ? 'Drop to read them' : 'Drop to read it')}</span>}
        onDeposes={(files) => (dropped.current = files)}
        onFichier={(file) => onFichiers(multiple && dropped.current.length > 0 ? dropped.current : [file])}
      >
        <Icon nom="importer" taille={26} className="coq-depot-glyphe" />
        <span className="coq-depot-titre">{titre}</span>
        {detail !== undefined ? <span className="coq-depot-detail">{detail}</span> : null}
        <button type="button" className="wizard-button coq-depot-bouton" onClick={() => input.current?.click()}>
          {libelleBouton ?? (multiple ? 'Choose files…' : 'Choose file…')}
        </button>
      </FileDropZone>
    </div>
  );
}
