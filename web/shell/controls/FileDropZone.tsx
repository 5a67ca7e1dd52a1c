import { useEffect, useRef, useState, type DragEvent, type ReactNode } from 'react';
import './fileDrop.css';

export const REFUSAL_MS = 6000;

export interface FileDropZoneProps {
  extensions: readonly string[];
  onFichier: (file: File) => void;
  invite?: ReactNode;
  className?: string;
  children?: ReactNode;
  /** Sees every dropped file before the zone decides; the picker keeps the whole list. */
  onDeposes?: (files: File[]) => void;
  /** data-* attributes of the zone's element, for a zone that is a whole window. */
  attributs?: Readonly<Record<`data-${string}`, string | number | undefined>>;
}

export function fileExtension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot).toLowerCase();
}

export function refusalText(extension: string, extensions: readonly string[]): string {
  return `${extension || 'That file'} isn't a format Velmora can read. Try ${extensions.join(', ')}.`;
}

const carriesFiles = (event: DragEvent) => [...(event.dataTransfer?.types ?? [])].includes('Files');

/** Accepts one dropped file of a listed kind. The check is a filter for the user; readers still validate content. */
export function FileDropZone({ extensions, onFichier, invite, className, children, onDeposes, attributs }: FileDropZoneProps) {
  const depth = useRef(0);
  const [dragging, setDragging] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  const refuse = (text: string) => {
    clearTimeout(timer.current);
    setRefusal(text);
    timer.current = setTimeout(() => setRefusal(null), REFUSAL_MS);
  };

  return (
    <div
      {...attributs}
      className={className}
      onDragEnter={(event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        event.stopPropagation();
        depth.current += 1;
        setDragging(true);
      }}
      onDragOver={(event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        event.stopPropagation();
        event.dataTransfer.dropEffect = 'copy';
      }}
      onDragLeave={(event) => {
        if (!carriesFiles(event)) return;
        event.stopPropagation();
        depth.current = Math.max(0, depth.current - 1);
        if (depth.current === 0) setDragging(false);
      }}
      onDrop={(event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        event.stopPropagation();
        depth.current = 0;
        setDragging(false);
        const files = [...event.dataTransfer.files];
        onDeposes?.(files);
        const file = files[0];
        if (!file) return;
        const extension = fileExtension(file.name);
        if (!extensions.includes(extension)) {
          refuse(refusalText(extension, extensions));
          return;
        }
        clearTimeout(timer.current);
        setRefusal(null);
        onFichier(file);
      }}
    >
      {children}
      {dragging ? (
        <div className="depot-voile">
          <div className="depot-cadre">{invite}</div>
        </div>
      ) : null}
      {refusal !== null ? (
        <p className="depot-refus" role="alert">
          {refusal}
        </p>
      ) : null}
    </div>
  );
}
