import { useState } from 'react';
import { CollapsibleSection, NumberField } from '../../shell';
import { linkStatusText, linkSummary } from '../telemetry/linkStatus';
import { isLinkOn, type TelemetrySource } from '../telemetry/telemetrySource';
import { BroadcastPanel } from './BroadcastPanel';
import { CameraConfigPanel } from './CameraConfigPanel';
import { LinkLine } from './LinkLine';
import { LinksPanel } from './LinksPanel';
import { LinksRestartNotice } from './LinksRestartNotice';
import { ACCEPTED_SENTENCES, DEMO_TITLE } from './panelTexts';
import type { RovPanelProps, SectionContext } from './rovPanelProps';
import type { LinkActions } from './useLinkActions';
import { usePolled } from './usePolled';

export interface SetupTabProps {
  props: RovPanelProps;
  shown: boolean;
  source: TelemetrySource;
  actions: LinkActions;
  typed: { bindAddress: string; port: number };
  onTyped: (typed: { bindAddress: string; port: number }) => void;
  context: SectionContext;
}

export function SetupTab({ props, shown, source, actions, typed, onTyped, context }: SetupTabProps) {
  const active = props.open && shown;
  const [videoSummary, setVideoSummary] = useState<string | null>(null);
  const [broadcastSummary, setBroadcastSummary] = useState<string | null>(null);
  const vehicleName = props.vehicles.find((v) => v.id === props.selectedVehicleId)?.name;
  const several = props.flotte.length >= 2;
  return (
    <div className="rov-onglet-corps">
      <LinksRestartNotice fleet={props.flotte} projetId={props.projetId} onSaveTransportDe={props.onSaveTransportDe} />
      {several ? (
        <LinksPanel fleet={props.flotte} projetId={props.projetId} onSaveTransportDe={props.onSaveTransportDe} open={active} />
      ) : (
        <CollapsibleSection titre="Link" resume={<LinkSummary source={source} props={props} open={active} />}>
          <LinkFields source={source} open={active} typed={typed} onTyped={onTyped} />
          <LinkLine
            source={source}
            transport={props.transport}
            open={active}
            busy={actions.busy}
            onStart={() => void actions.start()}
            onStop={() => void actions.stop()}
            startFailure={actions.startFailure}
            withErrorLine
          />
        </CollapsibleSection>
      )}
      {props.broadcaster && (
        <CollapsibleSection titre="Broadcast" resume={broadcastSummary ?? undefined}>
          <BroadcastPanel broadcaster={props.broadcaster} open={props.open} sansTitre onResume={setBroadcastSummary} />
        </CollapsibleSection>
      )}
      {props.sections?.video && (
        <CollapsibleSection titre="Video" resume={videoSummary ?? undefined}>
          {props.sections.video({ ...context, onResume: setVideoSummary })}
        </CollapsibleSection>
      )}
      {props.onSaveCameraConfig && (
        <CollapsibleSection titre="Camera" ouverteAuDepart resume={vehicleName}>
          <CameraConfigPanel cameraConfig={props.cameraConfig ?? null} onSaveCameraConfig={props.onSaveCameraConfig} />
        </CollapsibleSection>
      )}
    </div>
  );
}

function LinkSummary({ source, props, open }: { source: TelemetrySource; props: RovPanelProps; open: boolean }) {
  const { etat, port } = usePolled(open, 200, () => {
    const summary = linkSummary(source, props.transport, Date.now());
    return { etat: linkStatusText(summary).etat, port: summary.port };
  });
  return (
    <>
      <span className="rov-point" data-ton={etat} aria-hidden="true" />
      <span className="rov-chiffres">UDP {port}</span>
    </>
  );
}

function LinkFields({ source, open, typed, onTyped }: { source: TelemetrySource; open: boolean; typed: SetupTabProps['typed']; onTyped: SetupTabProps['onTyped'] }) {
  const { on, demo } = usePolled(open, 200, () => ({ on: isLinkOn(source.getConnectionStatus()), demo: source.isDemo() }));
  return (
    <>
      <p className="rov-aide">NMEA over UDP from the vehicle's navigation system. Reads {ACCEPTED_SENTENCES}.</p>
      {demo && <p className="rov-aide">{DEMO_TITLE}</p>}
      <div className="rov-grille">
        <label className="rov-champ">
          <span>Bind address</span>
          <input
            className="rov-saisie"
            type="text"
            value={typed.bindAddress}
            placeholder="0.0.0.0"
            disabled={on || demo}
            onChange={(event) => onTyped({ ...typed, bindAddress: event.target.value })}
          />
        </label>
        <div className="rov-champ">
          <span>UDP port</span>
          <NumberField libelle="UDP port" valeur={typed.port} min={1} max={65535} pas={1} disabled={on || demo} onChange={(port) => onTyped({ ...typed, port: Math.round(port) })} />
        </div>
      </div>
    </>
  );
}
