import { ChoiceRow, Dropdown, ErrorNote, FileRow, NumberField, ToggleRow, type DropdownOption } from '../../shell';
import type { XyzDelimiter } from '../readers/textPoints';
import type { ColumnRole } from './columnRoles';
import {
  changeCoordinates,
  changeDelimiter,
  changeHeader,
  changeRole,
  changeZone,
  columnCountOf,
  dataRowsOf,
  headerOf,
  missingRolesText,
  rowsOf,
  signNote,
  touchSign,
  ROLE_NAMES,
} from './describeXyz';
import type { MappingState } from './wizardState';

const DELIMITERS: readonly XyzDelimiter[] = ['space', 'tab', 'comma', 'semicolon'];
const DELIMITER_NAMES: Record<XyzDelimiter, string> = { space: 'Whitespace', tab: 'Tab', comma: 'Comma', semicolon: 'Semicolon' };
const PREVIEW_ROWS = 4;

const plural = (n: number, word: string) => `${n.toLocaleString('en-US')} ${word}${n === 1 ? '' : 's'}`;

export function fileLineMeta(rowCount: number | null, columns: number): string {
  const columnText = plural(columns, 'column');
  return rowCount === null ? columnText : `${plural(rowCount, 'row')} · ${columnText}`;
}

interface DescribeStepProps {
  state: MappingState;
  rowCount: number | null;
  onChange: (next: MappingState) => void;
  onChangeFile: () => void;
}

export function DescribeStep({ state, rowCount, onChange, onChangeFile }: DescribeStepProps) {
  const utm = state.coordinateKind === 'utm' ? 1 : 0;
  const header = headerOf(state);
  const columns = columnCountOf(rowsOf(state));
  const preview = dataRowsOf(state).slice(0, PREVIEW_ROWS);
  const depthName = state.elevationSign === 'depth' ? 'Depth' : 'Elevation';
  const roleText = (role: ColumnRole) => (role === 'x' ? ROLE_NAMES.x[utm] : role === 'y' ? ROLE_NAMES.y[utm] : role === 'z' ? depthName : 'Ignore');
  const options: DropdownOption<ColumnRole>[] = [
    { valeur: 'x', libelle: ROLE_NAMES.x[utm] },
    { valeur: 'y', libelle: ROLE_NAMES.y[utm] },
    { valeur: 'z', libelle: 'Depth or elevation' },
    { valeur: 'ignore', libelle: 'Ignore' },
  ];
  const missing = missingRolesText(state);
  const note = signNote(state);
  const dataRows = rowCount === null ? null : Math.max(0, rowCount - (state.hasHeader ? 1 : 0));
  return (
    <div className="import-decrire">
      <FileRow
        nom={state.file.name}
        meta={fileLineMeta(dataRows, columns)}
        action={
          <button type="button" className="wizard-button" onClick={onChangeFile}>
            Change…
          </button>
        }
      />
      {state.tooLarge !== null ? <ErrorNote>{state.tooLarge}</ErrorNote> : null}
      <ChoiceRow libelle="Delimiter" valeurs={DELIMITERS} valeur={state.delimiter} nom={(d) => DELIMITER_NAMES[d]} onChoisir={(d) => onChange(changeDelimiter(state, d))} />
      <ChoiceRow
        libelle="Coordinates"
        valeurs={['wgs84', 'utm'] as const}
        valeur={state.coordinateKind}
        nom={(kind) => (kind === 'wgs84' ? 'WGS84 lon / lat' : 'UTM')}
        onChoisir={(kind) => onChange(changeCoordinates(state, kind))}
      />
      {state.coordinateKind === 'utm' ? (
        <div className="import-utm">
          <label className="import-utm-zone">
            <span>Zone</span>
            <NumberField
              valeur={state.utmZone ?? NaN}
              min={1}
              max={60}
              pas={1}
              libelle="UTM zone"
              titre="The zone cannot be read from the numbers: check it against the survey's location."
              invalide={state.utmZone === null}
              onChange={(zone) => onChange(changeZone(state, zone))}
            />
          </label>
          <ChoiceRow
            libelle="Hemisphere"
            valeurs={['N', 'S'] as const}
            valeur={state.hemisphere}
            nom={(h) => h}
            titre="N: northern hemisphere, S: southern"
            onChoisir={(hemisphere) => onChange({ ...state, hemisphere })}
          />
          {state.utmZone === null ? <p className="import-indice">Type the survey's UTM zone (1–60): it cannot be read from the numbers.</p> : null}
        </div>
      ) : null}
      <ToggleRow libelle="First row " detail="is a header" actif={state.hasHeader} onChange={(on) => onChange(changeHeader(state, on))} />
      <div className="import-apercu">
        <table>
          <thead>
            <tr>
              {Array.from({ length: columns }, (_, column) => {
                const role = state.roles[column] ?? 'ignore';
                const name = header?.[column];
                return (
                  <th key={column} className={role === 'ignore' ? 'import-colonne-ignoree' : undefined}>
                    <span className="import-colonne-numero">{column + 1}</span>
                    <Dropdown
                      libelle={`Role of column ${column + 1}${name !== undefined ? ` (${name})` : ''}`}
                      options={options}
                      valeur={role}
                      texte={roleText(role)}
                      onChoisir={(next) => onChange(changeRole(state, column, next))}
                    />
                    {name !== undefined ? <span className="import-colonne-nom">{name}</span> : null}
                  </th>
                );
              })}
            </tr>
          </thead>
          <tbody>
            {preview.map((row, r) => (
              <tr key={r}>
                {Array.from({ length: columns }, (_, column) => (
                  <td key={column} className={(state.roles[column] ?? 'ignore') === 'ignore' ? 'import-colonne-ignoree' : undefined}>
                    {row[column] ?? ''}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {missing !== null ? <p className="import-indice">{missing}</p> : null}
      <ToggleRow
        libelle="Values are depths (positive down)"
        detail={note !== null ? ` · ${note}` : undefined}
        actif={state.elevationSign === 'depth'}
        onChange={(on) => onChange(touchSign(state, on))}
      />
    </div>
  );
}
