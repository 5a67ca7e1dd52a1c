import { useEffect, useRef, useState } from 'react';
import { dbSelectProject, type ProjectRow } from '../../data';
import { fleetRelnavSource, useRelativeNavigation, type RelnavSource, type RelnavStore, type RelativePosition, type Vehicle, type VehicleManager } from '../../fleet';
import type { EnuProjector } from '../../geo';
import { projectCentreProjector } from '../projectCentre';

/** What the window's relative navigation needs of the scene. */
export interface RelnavScene {
  setWorldProjector(projector: EnuProjector | null): void;
  setRelativeNavigationState(pairs: readonly RelativePosition[]): void;
}

export interface WindowRelnavInputs {
  project: Pick<ProjectRow, 'id' | 'center_lat' | 'center_lon'>;
  scene: RelnavScene | null;
  manager: VehicleManager;
  vehicles: readonly Vehicle[];
  /** The window's terrains: a change may have given the project its centre. */
  terrains: readonly unknown[];
}

export interface WindowRelnav {
  store: RelnavStore | null;
  /** One source for every fleet consumer of the window, so they all read one fleet. */
  source: RelnavSource;
}

type Centre = Pick<ProjectRow, 'center_lat' | 'center_lon'>;

/** The project window's relative navigation, from its mount to its unmount, over its live vehicles. */
export function useWindowRelativeNavigation({ project, scene, manager, vehicles, terrains }: WindowRelnavInputs): WindowRelnav {
  const vehiclesRef = useRef(vehicles);
  vehiclesRef.current = vehicles;
  const [source] = useState(() => fleetRelnavSource(manager, () => vehiclesRef.current));

  const [world, setWorld] = useState(() => ({ centre: centreOf(project), projector: projectCentreProjector(project) }));
  const worldRef = useRef(world);
  worldRef.current = world;

  // A first terrain gives an empty project its centre in the database only: read the row again.
  const projectId = project.id;
  const reads = useRef(0);
  useEffect(() => {
    const read = ++reads.current;
    dbSelectProject(projectId).then(
      (row) => {
        if (read !== reads.current || !row) return;
        const centre = centreOf(row);
        const known = worldRef.current.centre;
        if (centre.center_lat === known.center_lat && centre.center_lon === known.center_lon) return;
        setWorld({ centre, projector: projectCentreProjector(centre) });
      },
      (error: unknown) => console.error("Couldn't read the project's centre again", error),
    );
    return () => {
      reads.current++;
    };
  }, [projectId, terrains]);

  useEffect(() => {
    scene?.setWorldProjector(world.projector);
  }, [scene, world]);

  const sceneRef = useRef(scene);
  sceneRef.current = scene;
  const store = useRelativeNavigation(
    source,
    () => worldRef.current.projector,
    (pairs) => sceneRef.current?.setRelativeNavigationState(pairs),
  );
  return { store, source };
}

function centreOf(row: Centre): Centre {
  return { center_lat: row.center_lat, center_lon: row.center_lon };
}
