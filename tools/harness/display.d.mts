export function startDisplay(): Promise<{ display: string; stop(): Promise<void>; unref(): void }>;
