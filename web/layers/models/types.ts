import type { VerticalMode } from '../../pois';
import type { ModelFormat } from './loadModel';

export type { ModelFormat };

export interface ModelBounds {
  min: { x: number; y: number; z: number };
  max: { x: number; y: number; z: number };
}

export interface ModelAsset {
  id: string;
  projectId: string;
  name: string;
  originalFilename: string;
  format: ModelFormat;
  projectPath: string;
  fileSizeBytes: number;
  bounds: ModelBounds | null;
  triangleCount: number | null;
  createdAt: string;
}

export interface ModelInstance {
  id: string;
  projectId: string;
  modelAssetId: string;
  name: string;
  sourceLayerId: string | null;
  latitude: number;
  longitude: number;
  elevation: number;
  terrainElevation: number | null;
  verticalMode: VerticalMode;
  verticalOffset: number;
  headingDeg: number;
  pitchDeg: number;
  rollDeg: number;
  displayScale: number;
  visible: boolean;
  createdAt: string;
  updatedAt: string;
}
