export { BatchImportWizard, type BatchEntry, type BatchImportWizardProps } from './BatchImportWizard';
