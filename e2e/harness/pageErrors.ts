// The page-error rule lives in the shared harness; tests import it from here.
export {
  describePageErrors,
  unexpectedPageErrors,
  watchPageErrors,
  type AllowedPageError,
  type PageErrorRecord,
} from '../../tools/harness/pageErrors.mjs';
