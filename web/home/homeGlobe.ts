// What the home screen and the area tool need of the globe behind them; the globe
// component implements it.

export interface GlobeBounds {
  lonMin: number;
  lonMax: number;
  latMin: number;
  latMax: number;
}

export interface GlobeMarker {
  id: string;
  lon: number;
  lat: number;
  label: string;
}

export interface GlobeFootprint {
  id: string;
  bounds: GlobeBounds;
}

export interface Occlusion {
  gauche: number;
  droite: number;
  haut: number;
  bas: number;
}

export interface GlobePosition {
  lon: number;
  lat: number;
}

export interface ScreenPoint {
  x: number;
  y: number;
  visible: boolean;
}

export interface HomeGlobe {
  readonly ready: Promise<void>;
  init(): Promise<void>;
  onSelect(handler: (id: string | null) => void): void;
  onOpen(handler: (id: string) => void): void;
  onHover(handler: (position: GlobePosition | null) => void): void;
  setMarkers(markers: readonly GlobeMarker[]): void;
  setSelected(id: string | null): void;
  setFootprints(footprints: readonly GlobeFootprint[]): void;
  setOcclusion(occlusion: Occlusion): void;
  projeter(lon: number, lat: number): ScreenPoint | null;
  surRendu(callback: () => void): () => void;
  flyTo(lon: number, lat: number, options?: { hauteur?: number; duree?: number }): void;
  flyToBounds(bounds: GlobeBounds, options?: { marge?: number; duree?: number }): void;
  flyHome(options?: { duree?: number }): void;
  setTidLayerVisible(visible: boolean): void;
  showMyLocation(lon: number, lat: number, label?: string): void;
  hideMyLocation(): void;
  enterAreaSelectionMode(onChange: (bounds: GlobeBounds | null) => void, onTrace: (tracing: boolean) => void): void;
  exitAreaSelectionMode(): void;
  resetAreaSelection(): void;
  setAreaSelection(bounds: GlobeBounds): void;
  cadrerSelection(): void;
  lacherSelection(options?: { revenir?: boolean }): void;
  /** No more frames: the screen is closing, and a frame still drawing holds up the next screen's. */
  stopDrawing(): void;
  dispose(): void;
}
