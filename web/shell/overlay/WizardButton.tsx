export interface WizardButtonProps {
  label: string;
  onClick: () => void;
  primary?: boolean;
  disabled?: boolean;
}

/** A wizard footer's button: plain, or the step's primary action. */
export function WizardButton({ label, onClick, primary, disabled }: WizardButtonProps) {
  return (
    <button type="button" className={primary ? 'wizard-button wizard-button-primary' : 'wizard-button'} disabled={disabled} onClick={onClick}>
      {label}
    </button>
  );
}
