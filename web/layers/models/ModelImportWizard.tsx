import { useEffect, useRef, useState } from 'react';
import { ErrorNote, FactList, FilePicker, ProcessingNote, WarningNote, WizardFrame, WizardButton } from '../../shell';
import { dimensionsText, importWarnings, megabytes } from './importWarnings';
import { loadModel, type LoadedModel } from './loadModel';
import { modelExtensions, modelFormatFromName, type ModelFile } from './modelFiles';
import { listSampleModels, readSampleModel, type SampleModel } from './sampleLibrary';
import './modelImportWizard.css';

export interface ModelImportWizardProps {
  /** Stores the model in the project; the viewer closes the wizard once it is done. */
  onImport: (file: ModelFile, model: LoadedModel) => Promise<unknown>;
  onClose: () => void;
  /** A file dropped on the window, loaded at once. */
  fichierInitial: File | null;
}

type Stage =
  | { etape: 'fichier' }
  | { etape: 'lecture'; nom: string }
  | { etape: 'revue'; fichier: ModelFile; modele: LoadedModel }
  | { etape: 'import'; fichier: ModelFile; modele: LoadedModel }
  | { etape: 'echec'; message: string };

const STEPS = ['File', 'Review'] as const;
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export const unsupportedFormatText = (name: string) => `Unsupported format: "${name}". Expected .glb, .gltf, .obj or .ply.`;

export const sampleMeta = (sample: SampleModel) => `${sample.format.toUpperCase()} · ${megabytes(sample.fileSizeBytes, 0)}`;

/** Reads a model file, shows what it holds and what looks wrong, then hands it to the project. */
export function ModelImportWizard({ onImport, onClose, fichierInitial }: ModelImportWizardProps) {
  const [stage, setStage] = useState<Stage>({ etape: 'fichier' });
  const [samples, setSamples] = useState<readonly SampleModel[]>([]);
  // A late answer of an earlier file, or after Back, changes nothing.
  const generation = useRef(0);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      generation.current += 1;
    };
  }, []);

  useEffect(() => {
    let live = true;
    void listSampleModels().then((list) => live && setSamples(list));
    return () => {
      live = false;
    };
  }, []);

  const load = (name: string, bytes: () => Promise<Uint8Array>) => {
    const gen = ++generation.current;
    const current = () => mounted.current && gen === generation.current;
    const format = modelFormatFromName(name);
    if (!format) {
      setStage({ etape: 'echec', message: unsupportedFormatText(name) });
      return;
    }
    setStage({ etape: 'lecture', nom: name });
    void (async () => {
      try {
        const read = await bytes();
        const modele = await loadModel(read, format, name);
        if (current()) setStage({ etape: 'revue', fichier: { name, bytes: read }, modele });
      } catch (error) {
        if (current()) setStage({ etape: 'echec', message: messageOf(error) });
      }
    })();
  };
  const loadFile = (file: File) => load(file.name, async () => new Uint8Array(await file.arrayBuffer()));

  // Each dropped file once, however often the window renders the wizard.
  const loadedInitial = useRef<File | null>(null);
  useEffect(() => {
    if (!fichierInitial || loadedInitial.current === fichierInitial) return;
    loadedInitial.current = fichierInitial;
    loadFile(fichierInitial);
  });

  const importing = stage.etape === 'import';
  const close = () => {
    if (importing) return;
    generation.current += 1;
    onClose();
  };
  const toFileStep = () => {
    generation.current += 1;
    setStage({ etape: 'fichier' });
  };

  const runImport = async (fichier: ModelFile, modele: LoadedModel) => {
    const gen = ++generation.current;
    setStage({ etape: 'import', fichier, modele });
    try {
      await onImport(fichier, modele);
    } catch (error) {
      if (mounted.current && gen === generation.current) setStage({ etape: 'echec', message: messageOf(error) });
    }
  };

  const button = (label: string, onClick: () => void, options: { primary?: boolean; disabled?: boolean } = {}) => (
    <WizardButton label={label} onClick={onClick} {...options} />
  );

  let body;
  let left;
  let right;
  switch (stage.etape) {
    case 'fichier':
      body = (
        <>
          <FilePicker
            extensions={modelExtensions}
            titre="Drop a 3D model"
            detail="GLB (recommended), glTF, OBJ or PLY"
            invite="Drop to load it"
            onFichiers={([file]) => file && loadFile(file)}
          />
          <p className="modele-aide">GLB and glTF must be self-contained: external .bin or texture files aren't read.</p>
          {samples.length > 0 && (
            <section className="modele-echantillons" aria-label="Sample library">
              <h3 className="modele-echantillons-titre">Sample library</h3>
              <ul className="modele-echantillons-liste">
                {samples.map((sample) => (
                  <li key={sample.filename}>
                    <button
                      type="button"
                      className="wizard-button modele-echantillon"
                      onClick={() => load(sample.filename, () => readSampleModel(sample.filename))}
                    >
                      <span className="modele-echantillon-nom">{sample.name}</span>
                      <span className="modele-echantillon-meta">{sampleMeta(sample)}</span>
                    </button>
                  </li>
                ))}
              </ul>
            </section>
          )}
        </>
      );
      left = button('Cancel', close);
      right = button('Import', () => undefined, { primary: true, disabled: true });
      break;
    case 'lecture':
      body = <ProcessingNote phase="Loading model" />;
      left = button('Cancel', close);
      right = button('Import', () => undefined, { primary: true, disabled: true });
      break;
    case 'revue':
    case 'import': {
      const { fichier, modele } = stage;
      const box = modele.bounds;
      const bounds = { min: { x: box.min.x, y: box.min.y, z: box.min.z }, max: { x: box.max.x, y: box.max.y, z: box.max.z } };
      const warnings = importWarnings(bounds, modele.triangleCount);
      body = importing ? (
        <ProcessingNote phase="Importing model into the project" />
      ) : (
        <>
          <FactList
            faits={[
              ['File', fichier.name],
              ['Size', megabytes(fichier.bytes.byteLength, 2)],
              ['Triangles', modele.triangleCount.toLocaleString('en-US')],
              ['Dimensions', dimensionsText(bounds)],
            ]}
          />
          {warnings.length > 0 && (
            <div className="modele-alertes">
              {warnings.map((text) => (
                <WarningNote key={text}>{text}</WarningNote>
              ))}
            </div>
          )}
        </>
      );
      left = (
        <>
          {button('Cancel', close, { disabled: importing })}
          {button('Back', toFileStep, { disabled: importing })}
        </>
      );
      right = button('Import', () => void runImport(fichier, modele), { primary: true, disabled: importing });
      break;
    }
    case 'echec':
      body = <ErrorNote>{stage.message}</ErrorNote>;
      left = button('Close', close);
      right = button('Try again', toFileStep, { primary: true });
      break;
  }

  const reviewing = stage.etape === 'revue' || stage.etape === 'import';
  return (
    <WizardFrame
      titre={importing ? 'Importing 3D model' : 'Import 3D model'}
      onClose={close}
      etapes={STEPS}
      etape={reviewing ? 1 : 0}
      occupe={importing}
      gauche={left}
      droite={right}
    >
      {body}
    </WizardFrame>
  );
}
