/** A refused insert reads as the record's own sentence; SQLite's text stays as the cause. */
export async function insertOrFail<T>(insert: () => Promise<T>, failure: string): Promise<T> {
  try {
    return await insert();
  } catch (cause) {
    throw new Error(failure, { cause });
  }
}
